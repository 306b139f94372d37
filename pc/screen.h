// The emulated 16-colour planar adapter as the game sees it: two graphics modes, a clear, and
// capture and drawing of picture buffers.
#pragma once

#include <cstdint>

#include "pc/picture_buffer.h"

enum class ScreenMode : uint8_t { Text, Mode640x350, Mode320x200 };
enum class DrawAction : uint8_t { Xor, Pset };

constexpr int kMaxScreenWidth = 640;
constexpr int kMaxScreenHeight = 350;

// The pixel store: one colour index 0..15 a byte, row by row, width x height of the mode.
struct Screen {
  ScreenMode mode = ScreenMode::Text;
  int width = 0;
  int height = 0;
  uint8_t pixels[kMaxScreenWidth * kMaxScreenHeight] = {};
  // Every write to the store (a drawing, a text cell, a scroll, a clear, a mode change) counts one
  // generation and stamps the rows it touched with it, so each consumer keeps the generation it
  // last looked at and compares only the rows written since. It never goes back.
  uint64_t generation = 0;
  uint64_t row_generation[kMaxScreenHeight] = {};

  uint8_t Pixel(int x, int y) const { return pixels[y * width + x]; }
  bool WrittenSince(uint64_t seen) const { return generation > seen; }
  bool RowWrittenSince(int y, uint64_t seen) const { return row_generation[y] > seen; }
};

// The screen as it is now; hosts and tests read it.
const Screen& CurrentScreen();

// The standard RGBI palette the adapter shows, as 0xRRGGBB.
extern const uint32_t kPaletteRgb[16];

// Nearest integer, ties to even, as a signed 16-bit value. Singles widen to double exactly, so
// a sum formed exactly in double rounds the same way.
int16_t RoundToPixel(double v);

void SetScreenMode(ScreenMode mode);
void ClearScreen();

// Coordinates are singles (integers convert exactly) and go through RoundToPixel.
void CapturePicture(float x1, float y1, float x2, float y2, PictureBuffer& buffer);
void DrawPicture(float x, float y, const PictureBuffer& buffer, DrawAction action);
