/*
 * Converts between one colour index per pixel and four bit planes per row. Both directions use the
 * same byte position and bit mask, so a change to one needs the same change in the other.
 */
#include "tools/tntpic/planar_rows.h"

#include <cstddef>

std::vector<uint8_t> EncodePlanarRows(const IndexedImage& image) {
  const int row_bytes = (image.width + 7) / 8;
  std::vector<uint8_t> data(static_cast<std::size_t>(4 * row_bytes * image.height), 0);
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      const uint8_t colour = image.pixels[static_cast<std::size_t>(y * image.width + x)];
      for (int plane = 0; plane < 4; ++plane) {
        if ((colour >> plane & 1) == 0) continue;
        // For x = 10 this sets 0x80 >> 2 = 0x20 in byte 1 of the plane's part of the row.
        data[static_cast<std::size_t>((4 * y + plane) * row_bytes + x / 8)] |= 0x80 >> (x % 8);
      }
    }
  }
  return data;
}

// Indexes data without a length check, so the caller compares the length with the size first.
IndexedImage DecodePlanarRows(const std::vector<uint8_t>& data, int width, int height) {
  IndexedImage image;
  image.width = width;
  image.height = height;
  image.pixels.assign(static_cast<std::size_t>(width * height), 0);
  const int row_bytes = (width + 7) / 8;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      uint8_t colour = 0;
      for (int plane = 0; plane < 4; ++plane) {
        const uint8_t byte = data[static_cast<std::size_t>((4 * y + plane) * row_bytes + x / 8)];
        if (byte & (0x80 >> (x % 8))) colour |= 1 << plane;
      }
      image.pixels[static_cast<std::size_t>(y * width + x)] = colour;
    }
  }
  return image;
}
