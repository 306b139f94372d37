/*
 * Packs colour indexes into four-plane rows, reads single pixels back out of such rows, and puts
 * the seven-byte header in front of picture data. The packer and the reader compute the same
 * layout separately, so a change of plane order, bit order or row padding must be made in both.
 */
#include "tests/support/picture_bytes.h"

#include "pc/picture_buffer.h"

std::vector<uint8_t> PlanarRows(const std::vector<uint8_t>& pixels, int w, int h) {
  // Rounds up to whole bytes: a width of 15 takes 2 bytes per plane, so 8 per row.
  const int bytes_per_plane = (w + 7) / 8;
  std::vector<uint8_t> rows;
  for (int y = 0; y < h; ++y) {
    for (int plane = 0; plane < 4; ++plane) {
      for (int b = 0; b < bytes_per_plane; ++b) {
        uint8_t byte = 0;
        for (int bit = 0; bit < 8; ++bit) {
          const int x = 8 * b + bit;
          // Padding bits past the right edge stay 0; without the x < w test they would pick up
          // pixels of the next row.
          if (x < w && ((pixels[static_cast<std::size_t>(y) * w + x] >> plane) & 1) != 0)
            byte |= 0x80 >> bit;
        }
        rows.push_back(byte);
      }
    }
  }
  return rows;
}

int PlanarPixel(const uint8_t* rows, int w, int x, int y) {
  const int bytes_per_plane = (w + 7) / 8;
  int colour = 0;
  for (int plane = 0; plane < 4; ++plane) {
    // For w = 15, pixel (9, 2) in plane 1 is byte (2 * 4 + 1) * 2 + 1 = 19, bit 6.
    const uint8_t byte = rows[(y * 4 + plane) * bytes_per_plane + x / 8];
    if ((byte >> (7 - x % 8)) & 1) colour |= 1 << plane;
  }
  return colour;
}

int PlanarPixel(const PictureBuffer& picture, int x, int y) {
  return PlanarPixel(picture.Bytes() + 4, picture.Width(), x, y);
}

std::vector<uint8_t> PictureFileBytes(const std::vector<uint8_t>& data, int length, uint8_t tag,
                                      uint16_t segment, uint16_t offset) {
  // Words go low byte first: length 300 (0x012C) becomes 0x2C, 0x01.
  const uint8_t header[7] = {tag,
                             static_cast<uint8_t>(segment),
                             static_cast<uint8_t>(segment >> 8),
                             static_cast<uint8_t>(offset),
                             static_cast<uint8_t>(offset >> 8),
                             static_cast<uint8_t>(length),
                             static_cast<uint8_t>(length >> 8)};
  std::vector<uint8_t> bytes(header, header + 7);
  for (uint8_t d : data) bytes.push_back(d);
  return bytes;
}

std::vector<uint8_t> PictureFileBytes(const std::vector<uint8_t>& data) {
  return PictureFileBytes(data, static_cast<int>(data.size()));
}

std::vector<uint8_t> DistinctBytes(int n, int seed) {
  std::vector<uint8_t> data(n);
  // The remainder is 0..254, so adding 1 avoids zero for seeds from 0 up; the values repeat after
  // 255 bytes.
  for (int i = 0; i < n; ++i) data[i] = static_cast<uint8_t>(1 + (i * 7 + seed) % 255);
  return data;
}
