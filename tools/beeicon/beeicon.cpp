// beeicon SOURCE.png SIZE OUT.png: the desktop icon of one size from an indexed picture, enlarged
// by the largest whole multiple that fits (every pixel a sharp square), centred on a see-through
// square; colour 0, the sprite's background, is see-through too.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tools/png/indexed_png.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: beeicon SOURCE.png SIZE OUT.png\n");
    return 2;
  }
  IndexedImage source;
  std::string error = ReadIndexedPng(argv[1], &source);
  const int size = std::atoi(argv[2]);
  if (error.empty() && (size <= 0 || size > 4096)) error = std::string("bad size ") + argv[2];
  if (error.empty() && (source.width > size || source.height > size)) {
    error = "the picture is larger than the icon";
  }
  if (!error.empty()) {
    std::fprintf(stderr, "beeicon: %s\n", error.c_str());
    return 1;
  }
  const int scale = size / std::max(source.width, source.height);
  const int left = (size - source.width * scale) / 2, top = (size - source.height * scale) / 2;
  IndexedImage icon{size, size, std::vector<uint8_t>(static_cast<size_t>(size) * size, 0)};
  for (int y = 0; y < source.height * scale; ++y) {
    for (int x = 0; x < source.width * scale; ++x) {
      icon.pixels[static_cast<size_t>(top + y) * size + left + x] =
          source.pixels[static_cast<size_t>(y / scale) * source.width + x / scale];
    }
  }
  error = WriteIndexedPng(argv[3], icon, /*transparent=*/0);
  if (!error.empty()) {
    std::fprintf(stderr, "beeicon: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
