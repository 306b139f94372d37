// Pictures as bytes: the adapter's planar rows, and picture files holding them.
#pragma once

#include <cstdint>
#include <vector>

class PictureBuffer;

// Pixel rows of colour indexes 0..15 (w x h, row by row) in the planar layout: per row, planes
// 0..3, ceil(w/8) bytes each, leftmost pixel in the top bit.
std::vector<uint8_t> PlanarRows(const std::vector<uint8_t>& pixels, int w, int h);

// The colour of pixel (x, y) in planar rows of a w-pixel-wide picture.
int PlanarPixel(const uint8_t* rows, int w, int x, int y);
// The same in a picture buffer's rows, after its 4-byte size header.
int PlanarPixel(const PictureBuffer& picture, int x, int y);

// n data bytes that differ from their neighbours and from zero, so misplaced ones show; the
// seed tells sets apart.
std::vector<uint8_t> DistinctBytes(int n, int seed = 0);

// A picture file: tag, segment and offset, the data length `length` (written as given, so it
// may disagree with the data), then the data.
std::vector<uint8_t> PictureFileBytes(const std::vector<uint8_t>& data, int length,
                                      uint8_t tag = 0xFD, uint16_t segment = 0xA000,
                                      uint16_t offset = 0);
// A well-formed picture file of the data.
std::vector<uint8_t> PictureFileBytes(const std::vector<uint8_t>& data);
