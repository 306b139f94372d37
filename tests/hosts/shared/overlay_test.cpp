// The overlay over the picture: where its texts land and the dimmed colours.
#include "hosts/shared/overlay.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "pc/screen.h"

namespace {

// Smallest rectangle around all of them, found by widening an inside-out start. An empty list
// leaves it inside out, with a width of -2^31, so the layout test asserts that there are
// rectangles before it measures them.
PixelRect Bounds(const std::vector<PixelRect>& rects) {
  int left = 1 << 30, top = 1 << 30, right = -(1 << 30), bottom = -(1 << 30);
  for (const PixelRect& r : rects) {
    left = std::min(left, r.x);
    top = std::min(top, r.y);
    // Right and bottom are one past the last pixel, so subtracting left and top gives the size
    // directly.
    right = std::max(right, r.x + r.w);
    bottom = std::max(bottom, r.y + r.h);
  }
  return {left, top, right - left, bottom - top};
}

TEST(Overlay, TheWordStandsInTheMiddleOfThePictureAndTheNoteNearItsTop) {
  for (const PixelRect box :
       {PixelRect{0, 0, 960, 720}, PixelRect{240, 0, 1440, 1080}, PixelRect{0, 45, 320, 240}}) {
    SCOPED_TRACE(std::to_string(box.w) + "x" + std::to_string(box.h));
    const OverlayRects word = LayOutOverlay({true, "PAUSED", ""}, box);
    ASSERT_FALSE(word.light.empty());
    const PixelRect w = Bounds(word.light);
    // Centred to a pixel or two, and well inside.
    EXPECT_NEAR(w.x + w.w / 2.0, box.x + box.w / 2.0, 8.0 * box.w / 320);
    // The slack scales with the picture's width on both axes: 8 pixels at 320 wide, 24 at 960.
    EXPECT_NEAR(w.y + w.h / 2.0, box.y + box.h / 2.0, 8.0 * box.w / 320);
    EXPECT_GT(w.w, box.w / 5);
    EXPECT_LT(w.w, box.w);
    const OverlayRects note = LayOutOverlay({false, "", "VOLUME 100"}, box);
    ASSERT_FALSE(note.light.empty());
    const PixelRect n = Bounds(note.light);
    EXPECT_GE(n.y, box.y);
    // For the box at y 45 and 240 high, the note must end above 105.
    EXPECT_LT(n.y + n.h, box.y + box.h / 4);
    EXPECT_GE(n.x, box.x);
    EXPECT_LE(n.x + n.w, box.x + box.w);
    // The shadow is the light again, set off down and right.
    ASSERT_EQ(note.shadow.size(), note.light.size());
    const PixelRect s = Bounds(note.shadow);
    EXPECT_GT(s.x, n.x);
    EXPECT_GT(s.y, n.y);
    // Equal widths show that the shadow is moved, not enlarged.
    EXPECT_EQ(s.w, n.w);
  }
}

TEST(Overlay, ATextTooLongForThePictureShrinksToFitIt) {
  const PixelRect box = {0, 0, 100, 75};
  const PixelRect w = Bounds(LayOutOverlay({true, "PAUSED", ""}, box).light);
  EXPECT_LE(w.x + w.w, box.w);
  // A picture of no size must yield no rectangles.
  EXPECT_TRUE(LayOutOverlay({true, "PAUSED", ""}, {0, 0, 0, 0}).light.empty());
  EXPECT_TRUE(LayOutOverlay({true, "", ""}, box).light.empty()) << "dimming alone draws no text";
}

TEST(Overlay, DimmedColoursAreDarkerInEveryChannelAndBlackStaysBlack) {
  EXPECT_EQ(DimmedRgb(0x000000), 0x000000u);
  for (uint32_t rgb : kPaletteRgb) {
    const uint32_t dim = DimmedRgb(rgb);
    for (int shift : {0, 8, 16}) {
      const uint32_t full = (rgb >> shift) & 0xFF, dark = (dim >> shift) & 0xFF;
      // Together the two bounds keep each channel between a quarter and a half of its value: 170
      // may become 43 to 85, and 0 must stay 0.
      EXPECT_LE(dark * 2, full) << std::hex << rgb;
      EXPECT_GE(dark * 4, full) << std::hex << rgb;
    }
  }
}

}  // namespace
