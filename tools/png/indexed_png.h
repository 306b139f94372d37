// 16-colour pictures as PNG files with libpng: our picture sources, screen snapshots and golden
// screens. Pixels are colour indexes 0..15 of the RGBI palette, row by row.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct IndexedImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;  // width * height indexes 0..15
};

// Encodes an 8-bit palette PNG with the 16 RGBI colours, colour `transparent` (if 0..15)
// see-through, into *png. Returns "" or a one-line error.
std::string EncodeIndexedPng(const IndexedImage& image, std::vector<uint8_t>* png,
                             int transparent = -1);

// The same written to path. Returns "" or a one-line error; a failed write removes the file only
// when it made it.
std::string WriteIndexedPng(const std::string& path, const IndexedImage& image,
                            int transparent = -1);

// Reads any PNG libpng reads. Palette or RGB colours must be exactly RGBI colours, unless
// nearest is set, when each maps to the nearest one. Returns "" or a one-line error (which
// names the first offending pixel for a colour outside the palette).
std::string ReadIndexedPng(const std::string& path, IndexedImage* image, bool nearest = false);
