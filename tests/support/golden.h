// Golden pictures: whole screens compared pixel for pixel with PNG files kept in the tree. A
// missing golden is a failure; ZAP_UPDATE_GOLDEN=1 in the environment writes the goldens instead.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/png/indexed_png.h"

// Where the golden screen of this name lives: tests/game/golden/<name> in the source tree.
std::string GoldenPath(const std::string& name);

// "" when the picture at path holds exactly this image, else what differs (a missing or
// unreadable file is a difference). With ZAP_UPDATE_GOLDEN=1 it writes the image to path instead,
// says so on standard output and sets *wrote; a failed write is a difference.
std::string CompareWithGolden(const IndexedImage& image, const std::string& path,
                              bool* wrote = nullptr);

// Where two pictures of the same size differ: a count and the first place; "" when equal.
std::string PixelDifference(const std::vector<uint8_t>& expected,
                            const std::vector<uint8_t>& actual, int width);

// A test failure unless the 320x200 pixels (or the emulated screen) match golden <name>.
void ExpectGolden(const std::vector<uint8_t>& pixels, const std::string& name);
void ExpectScreenMatchesGolden(const std::string& name);
