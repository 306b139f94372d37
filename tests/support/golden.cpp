/*
 * Compares a picture of colour indexes with a PNG in the source tree, or writes that PNG when
 * ZAP_UPDATE_GOLDEN is 1. The comparison returns its result as text, empty for success, and the
 * Expect functions turn any text into a nonfatal test failure. Sizes are checked before pixels,
 * because the pixel comparison sees only flat lists.
 */
#include "tests/support/golden.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "pc/screen.h"

std::string GoldenPath(const std::string& name) {
  return std::string(ZAP_SOURCE_DIR) + "/tests/game/golden/" + name;
}

// Rows are stored one after another, so index 6 at width 4 is x = 6 % 4 = 2 and y = 6 / 4 = 1. The
// width must not be zero when pixels differ.
std::string PixelDifference(const std::vector<uint8_t>& expected,
                            const std::vector<uint8_t>& actual, int width) {
  if (expected.size() != actual.size()) return "sizes differ";
  int count = 0, first = -1;
  for (std::size_t k = 0; k < expected.size(); ++k) {
    if (expected[k] == actual[k]) continue;
    if (first < 0) first = static_cast<int>(k);
    ++count;
  }
  if (count == 0) return "";
  return std::to_string(count) + " pixels differ, first at x=" + std::to_string(first % width) +
         " y=" + std::to_string(first / width) + " (expected " + std::to_string(expected[first]) +
         ", got " + std::to_string(actual[first]) + ")";
}

std::string CompareWithGolden(const IndexedImage& image, const std::string& path, bool* wrote) {
  // Cleared before any return, so a caller's old true never survives a failure or a plain
  // comparison.
  if (wrote != nullptr) *wrote = false;
  const char* update = std::getenv("ZAP_UPDATE_GOLDEN");
  if (update != nullptr && std::string(update) == "1") {
    const std::string error = WriteIndexedPng(path, image);
    if (!error.empty()) return path + ": cannot write the golden: " + error;
    std::cout << "wrote golden screen " << path << "\n";
    if (wrote != nullptr) *wrote = true;
    return "";
  }
  if (!std::filesystem::exists(path)) {
    return path + ": the golden is missing (run with ZAP_UPDATE_GOLDEN=1 to write it)";
  }
  IndexedImage golden;
  const std::string error = ReadIndexedPng(path, &golden);
  if (!error.empty()) return path + ": " + error;
  // Pictures of 4x3 and 6x2 have equally many pixels, so comparing the lists alone could pass
  // them.
  if (golden.width != image.width || golden.height != image.height) {
    return path + ": the golden is " + std::to_string(golden.width) + "x" +
           std::to_string(golden.height) + ", the screen " + std::to_string(image.width) + "x" +
           std::to_string(image.height);
  }
  const std::string difference = PixelDifference(golden.pixels, image.pixels, image.width);
  return difference.empty() ? "" : path + ": " + difference;
}

// For callers with bare pixels: the list must hold 320 * 200 = 64000 of them in rows.
void ExpectGolden(const std::vector<uint8_t>& pixels, const std::string& name) {
  IndexedImage image;
  image.width = 320;
  image.height = 200;
  image.pixels = pixels;
  EXPECT_EQ(CompareWithGolden(image, GoldenPath(name)), "");
}

void ExpectScreenMatchesGolden(const std::string& name) {
  const Screen& screen = CurrentScreen();
  IndexedImage image;
  image.width = screen.width;
  image.height = screen.height;
  image.pixels.assign(screen.pixels, screen.pixels + screen.width * screen.height);
  EXPECT_EQ(CompareWithGolden(image, GoldenPath(name)), "");
}
