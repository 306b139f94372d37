// A picture in the adapter's planar get/put layout, held in an array of 4-byte elements with
// bounds 0..N: bytes 0-1 width, 2-3 height (little-endian), then per pixel row the bytes of
// planes 0, 1, 2, 3, ceil(width/8) bytes each, leftmost pixel in the top bit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class PictureBuffer {
 public:
  PictureBuffer() = default;

  // Makes the array 0..upper_bound, all bytes zero; FatalError 7 when memory runs out.
  void Create(int upper_bound);

  int LowerBound() const { return 0; }
  int UpperBound() const { return static_cast<int>(bytes_.size() / 4) - 1; }
  std::size_t SizeBytes() const { return bytes_.size(); }

  uint8_t* Bytes() { return bytes_.data(); }
  const uint8_t* Bytes() const { return bytes_.data(); }

  // Element k's 32 bits, read little-endian as the adapter stored them.
  uint32_t Element(int k) const {
    const uint8_t* p = bytes_.data() + 4 * static_cast<std::size_t>(k);
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
  }

  int Width() const { return bytes_.size() < 4 ? 0 : bytes_[0] | (bytes_[1] << 8); }
  int Height() const { return bytes_.size() < 4 ? 0 : bytes_[2] | (bytes_[3] << 8); }

 private:
  std::vector<uint8_t> bytes_;
};

// Bytes a w x h picture uses: the header and its plane rows.
constexpr int PictureBytes(int w, int h) {
  return 4 + 4 * h * ((w + 7) / 8);
}
