// Pixel rows in the adapter's planar layout: per row, the bytes of planes 0..3, ceil(w/8) bytes
// each, leftmost pixel in the top bit, padding bits 0.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/png/indexed_png.h"

std::vector<uint8_t> EncodePlanarRows(const IndexedImage& image);

// The inverse; data must hold DataBytes for the size. Padding bits are ignored, as drawing does.
IndexedImage DecodePlanarRows(const std::vector<uint8_t>& data, int width, int height);
