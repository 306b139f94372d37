// Where things are on the play screen: the crosshair, the man's two boxes and the bees' places.
// Mouse positions are in driver units (x counts half pixels), the rest in pixels.
#pragma once

#include <cstdint>

// The crosshair at every game's start, and where AIM and POW are drawn from the mouse position:
// at ((MouseX - offset x) / 2, MouseY - offset y).
inline constexpr int16_t kCrosshairStartX = 328, kCrosshairStartY = 128;
inline constexpr int16_t kCrosshairOffsetX = 4, kCrosshairOffsetY = 2;
inline constexpr int16_t kFlashOffsetX = 14, kFlashOffsetY = 8;

// The crosshair is pulled in from the edges of the driver's range, so that it and the flash
// stay on the screen: past a limit, the position moves back by the step.
inline constexpr int16_t kPullInBottom = 190, kPullInRight = 620, kPullInTop = 10, kPullInLeft = 20;
inline constexpr int16_t kPullInStepY = 10, kPullInStepX = 15;

// The man's box for a sting: a bee's middle column (BeeX + kBeeMiddle) and its top edge, bounds
// included; singles, as the bee table is.
struct StingBox {
  float left, right, top, bottom;
};
inline constexpr float kBeeMiddle = 7.0f;
inline constexpr StingBox kStingBox = {145.0f, 180.0f, 120.0f, 190.0f};

// The man's box for a shot: the press's column in pixels (PressX / 2) and its row, bounds
// included.
struct ShotBox {
  float left, right;
  int16_t top, bottom;
};
inline constexpr ShotBox kShotBox = {155.0f, 175.0f, 134, 199};

// The bees' grids: a wave flies out from one point to bee k's place (kBeeHomeX[k], kWaveStart
// + BeeStep); from there every step is BeeStep along x and y.
inline constexpr float kWaveStartX = 50.0f, kWaveStartY = 50.0f;
inline constexpr float kBeeHomeX[4] = {230.0f, 180.0f, 130.0f, 90.0f};
