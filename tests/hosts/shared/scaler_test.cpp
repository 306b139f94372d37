// The one-pass scaler against the plainest reference: every window pixel inside the picture's box
// shows the screen pixel that lies under its top-left corner, every pixel outside it is black,
// for both modes and windows of many shapes.
#include "hosts/shared/scaler.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "hosts/shared/letterbox.h"

namespace {

constexpr uint32_t kBlack = 0xFF000000u;
constexpr uint32_t kUntouched = 0x12345678u;

uint32_t Colour(int index) {
  return 0xFF000000u | static_cast<uint32_t>(index * 0x111111);
}

struct Case {
  int screen_w, screen_h, window_w, window_h;
};

std::vector<uint8_t> RandomScreen(int w, int h, unsigned seed) {
  std::mt19937 random(seed);
  std::vector<uint8_t> screen(static_cast<size_t>(w) * h);
  // Upper bits set too: only the low four pick the colour, as on the adapter.
  for (uint8_t& p : screen) p = static_cast<uint8_t>(random());
  return screen;
}

class ScalerSizes : public testing::TestWithParam<Case> {};

TEST_P(ScalerSizes, EveryWindowPixelShowsTheScreenPixelUnderIt) {
  const Case c = GetParam();
  uint32_t palette[16];
  for (int i = 0; i < 16; ++i) palette[i] = Colour(i);
  const Letterbox fit = FitLetterbox(c.window_w, c.window_h, c.screen_w, c.screen_h);
  Scaler scaler;
  scaler.Configure(c.screen_w, c.screen_h, c.window_w, c.window_h, fit.box, palette, kBlack);
  const std::vector<uint8_t> screen = RandomScreen(c.screen_w, c.screen_h, c.window_w);
  const int pitch = (c.window_w + 3) * 4;  // rows padded, as a surface's may be
  std::vector<uint32_t> window(static_cast<size_t>(pitch / 4) * c.window_h, kUntouched);
  scaler.DrawBars(window.data(), pitch);
  const RowSpan span = scaler.DrawRows(screen.data(), 0, c.screen_h, window.data(), pitch);
  EXPECT_EQ(span.first, fit.box.y);
  EXPECT_EQ(span.last, fit.box.y + fit.box.h);

  int wrong = 0;
  for (int y = 0; y < c.window_h; ++y) {
    for (int x = 0; x < c.window_w; ++x) {
      const PixelRect& b = fit.box;
      uint32_t want = kBlack;
      if (x >= b.x && x < b.x + b.w && y >= b.y && y < b.y + b.h) {
        const double sx = (x - b.x) * static_cast<double>(c.screen_w) / b.w;
        const double sy = (y - b.y) * static_cast<double>(c.screen_h) / b.h;
        want = Colour(screen[static_cast<int>(sy) * c.screen_w + static_cast<int>(sx)] & 15);
      }
      const uint32_t got = window[static_cast<size_t>(y) * (pitch / 4) + x];
      if (got != want && ++wrong <= 5) {
        ADD_FAILURE() << "window pixel " << x << "," << y << " is " << std::hex << got
                      << " instead of " << want;
      }
    }
  }
  EXPECT_EQ(wrong, 0);
  // Nothing is written past a row's end, in the padding.
  for (int y = 0; y < c.window_h; ++y) {
    for (int x = c.window_w; x < pitch / 4; ++x) {
      ASSERT_EQ(window[static_cast<size_t>(y) * (pitch / 4) + x], kUntouched);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Windows, ScalerSizes,
                         testing::Values(Case{320, 200, 960, 720}, Case{640, 350, 960, 720},
                                         Case{320, 200, 1200, 720}, Case{640, 350, 960, 900},
                                         Case{320, 200, 320, 240}, Case{320, 200, 641, 479},
                                         Case{640, 350, 1280, 1024}, Case{320, 200, 1920, 1080},
                                         Case{320, 200, 100, 75}, Case{640, 350, 333, 1000}),
                         [](const testing::TestParamInfo<Case>& info) {
                           const Case& c = info.param;
                           return std::to_string(c.screen_w) + "x" + std::to_string(c.screen_h) +
                                  "In" + std::to_string(c.window_w) + "x" +
                                  std::to_string(c.window_h);
                         });

// Drawing a band of rows writes exactly the window rows it reports and no others, and those rows
// are the ones a whole drawing would give.
TEST(Scaler, ABandOfRowsTouchesOnlyItsOwnWindowRows) {
  uint32_t palette[16];
  for (int i = 0; i < 16; ++i) palette[i] = Colour(i);
  const Letterbox fit = FitLetterbox(960, 720, 320, 200);
  Scaler scaler;
  scaler.Configure(320, 200, 960, 720, fit.box, palette, kBlack);
  const std::vector<uint8_t> screen = RandomScreen(320, 200, 7);
  const int pitch = 960 * 4;
  std::vector<uint32_t> whole(960 * 720, kUntouched);
  scaler.DrawRows(screen.data(), 0, 200, whole.data(), pitch);
  for (const auto& [first, last] : {std::pair{0, 1}, std::pair{57, 60}, std::pair{199, 200}}) {
    std::vector<uint32_t> band(960 * 720, kUntouched);
    const RowSpan span = scaler.DrawRows(screen.data(), first, last, band.data(), pitch);
    EXPECT_LT(span.first, span.last);
    for (int y = 0; y < 720; ++y) {
      const bool inside = y >= span.first && y < span.last;
      // 200 rows in 720: each screen row is three or four window rows.
      for (int x = 0; x < 960; x += 97) {
        ASSERT_EQ(band[y * 960 + x], inside ? whole[y * 960 + x] : kUntouched)
            << "rows " << first << ".." << last << ", window row " << y;
      }
    }
    EXPECT_GE(span.last - span.first, 3 * (last - first));
    EXPECT_LE(span.last - span.first, 4 * (last - first));
  }
}

}  // namespace
