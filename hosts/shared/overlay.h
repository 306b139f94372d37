// What the host shows over the picture, never in the emulated screen: while the game is paused
// the picture dimmed under one word, and for a moment a short note such as the volume. Pure
// geometry in window pixels, so any drawing path can paint it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "hosts/shared/letterbox.h"

struct Overlay {
  bool dim = false;  // the picture darkened
  std::string word;  // large, in the middle of the picture
  std::string note;  // smaller, near its top
  bool Empty() const { return !dim && word.empty() && note.empty(); }
  bool operator==(const Overlay&) const = default;
};

// The texts' lit font pixels as rectangles, in runs along their rows, and the same again set off
// down and right as a black shadow that keeps them readable on any picture.
struct OverlayRects {
  std::vector<PixelRect> shadow;
  std::vector<PixelRect> light;
};
OverlayRects LayOutOverlay(const Overlay& overlay, PixelRect box);

// A colour of the palette as the dimmed picture shows it (0xRRGGBB).
uint32_t DimmedRgb(uint32_t rgb);
