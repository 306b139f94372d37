// Reading the emulated screen back in tests: the characters and colours of text cells, and
// golden pictures of whole screens compared pixel for pixel.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

#include "platform/font.h"
#include "platform/screen.h"
#include "tools/png/indexed_png.h"

// The character in the 8x8 cell at (row, column), 1-based; ' ' for a cell with no lit pixel
// (glyphs 0, 32 and 255 all look like that), '?' for a cell that matches no glyph. Printable
// ASCII wins over look-alikes elsewhere in the character set.
inline char CellCharacter(int row, int column) {
  const Screen& screen = CurrentScreen();
  uint8_t bits[8] = {};
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      if (screen.Pixel(8 * (column - 1) + x, 8 * (row - 1) + y) != 0) bits[y] |= 0x80 >> x;
    }
  }
  auto matches = [&](int code) {
    for (int y = 0; y < 8; ++y) {
      if (kFont8x8[code][y] != bits[y]) return false;
    }
    return true;
  };
  for (int code = 32; code < 127; ++code) {
    if (matches(code)) return static_cast<char>(code);
  }
  for (int code = 0; code < 256; ++code) {
    if (matches(code)) return static_cast<char>(code);
  }
  return '?';
}

// The colour of the cell's lit pixels; 0 for a blank cell, -1 when they differ.
inline int CellColour(int row, int column) {
  const Screen& screen = CurrentScreen();
  int colour = 0;
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      const int c = screen.Pixel(8 * (column - 1) + x, 8 * (row - 1) + y);
      if (c == 0) continue;
      if (colour != 0 && c != colour) return -1;
      colour = c;
    }
  }
  return colour;
}

// The 40 cells of a row of the 320x200 screen, blank cells as spaces.
inline std::string RowText(int row) {
  std::string text;
  for (int column = 1; column <= 40; ++column) text += CellCharacter(row, column);
  return text;
}

// The text padded with spaces to a full row, to compare with RowText.
inline std::string FullRow(std::string text) {
  text.resize(40, ' ');
  return text;
}

// Every lit cell of the row in the one colour given.
inline bool RowInColour(int row, int colour) {
  for (int column = 1; column <= 40; ++column) {
    const int c = CellColour(row, column);
    if (c != 0 && c != colour) return false;
  }
  return true;
}

// Compares the screen with tests/game/golden/<name>; writes the golden picture instead when it
// is missing or ZAP_UPDATE_GOLDEN=1, so that people can look at it and commit it.
inline void ExpectScreenMatchesGolden(const std::string& name) {
  const Screen& screen = CurrentScreen();
  IndexedImage now;
  now.width = screen.width;
  now.height = screen.height;
  now.pixels.assign(screen.pixels, screen.pixels + screen.width * screen.height);

  const std::string path = std::string(ZAP_SOURCE_DIR) + "/tests/game/golden/" + name;
  const char* update = std::getenv("ZAP_UPDATE_GOLDEN");
  if (!std::filesystem::exists(path) || (update != nullptr && std::string(update) == "1")) {
    const std::string error = WriteIndexedPng(path, now);
    ASSERT_EQ(error, "") << path;
    std::cout << "wrote golden screen " << path << "\n";
    return;
  }
  IndexedImage golden;
  const std::string error = ReadIndexedPng(path, &golden);
  ASSERT_EQ(error, "") << path;
  ASSERT_EQ(golden.width, now.width) << path;
  ASSERT_EQ(golden.height, now.height) << path;
  int differing = 0;
  int first = -1;
  for (std::size_t i = 0; i < now.pixels.size(); ++i) {
    if (now.pixels[i] == golden.pixels[i]) continue;
    if (first < 0) first = static_cast<int>(i);
    ++differing;
  }
  EXPECT_EQ(differing, 0) << path << ": first difference at x=" << first % now.width
                          << " y=" << first / now.width;
}
