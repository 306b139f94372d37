/*
 * Checks the pixel store: rounding of coordinates, drawing and capturing pictures, mode changes
 * and clearing. Most tests fill the screen with seeded random colours, keep a copy from Pixels,
 * run one operation and compare pixel by pixel, so a stray write shows up anywhere. Pictures hold
 * a 4-byte header and then, for each row, four planes of whole bytes. Failures print a report on
 * the same screen, so tests that look for untouched pixels first move the cursor to a known row
 * and leave the report's lines out.
 */
#include "pc/screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <vector>

#include "pc/text.h"
#include "tests/support/picture_bytes.h"
#include "tests/support/powered_on.h"

namespace {

// A w x h picture of random pixel bytes, padding bits included.
PictureBuffer RandomPicture(int w, int h, unsigned seed) {
  PictureBuffer b;
  // The size is always a multiple of 4, and Create takes the highest index, hence the minus one.
  // For 21 x 9 a plane row is 3 bytes, so 4 + 4 * 3 * 9 = 112 bytes and bound 27.
  b.Create(PictureBytes(w, h) / 4 - 1);
  // A fixed seed gives the same picture on every run, so a failure can be repeated.
  std::mt19937 rng(seed);
  for (std::size_t k = 4; k < b.SizeBytes(); ++k) b.Bytes()[k] = static_cast<uint8_t>(rng());
  // Width and height are 16-bit, low byte first: 320 is stored as 0x40, 0x01.
  b.Bytes()[0] = static_cast<uint8_t>(w);
  b.Bytes()[1] = static_cast<uint8_t>(w >> 8);
  b.Bytes()[2] = static_cast<uint8_t>(h);
  b.Bytes()[3] = static_cast<uint8_t>(h >> 8);
  return b;
}

// Random colours everywhere: a full-screen random picture drawn with Pset.
void FillScreenRandomly(unsigned seed) {
  const Screen& s = CurrentScreen();
  // Needs a graphics mode, since text mode has width 0. Pset makes the result independent of what
  // was on the screen.
  DrawPicture(0, 0, RandomPicture(s.width, s.height, seed), DrawAction::Pset);
}

std::vector<uint8_t> Pixels() {
  const Screen& s = CurrentScreen();
  // A copy, one byte per pixel and row after row, so later drawing does not change it.
  return std::vector<uint8_t>(s.pixels, s.pixels + s.width * s.height);
}

// A failing call with the cursor on row 20 reports on text rows 21-22 (pixel lines 160-175).
int FailureCodeReportedLow(const std::function<void()>& call) {
  MoveTextCursor(20, 1);
  // Gives -1 when the call does not fail; nothing is printed then.
  return FatalCodeOf(call);
}

void ExpectUnchangedOutsideTheReport(const std::vector<uint8_t>& before) {
  const std::vector<uint8_t> after = Pixels();
  for (std::size_t k = 0; k < after.size(); ++k) {
    // Assumes the 320-pixel mode. Text row 21 starts at line (21 - 1) * 8 = 160, and two rows of 8
    // lines end before 176.
    if (k / 320 >= 160 && k / 320 < 176) continue;
    ASSERT_EQ(after[k], before[k]) << "pixel " << k % 320 << "," << k / 320;
  }
}

TEST(RoundToPixel, NearestWithTiesToEvenClampedToSixteenBits) {
  const float inf = std::numeric_limits<float>::infinity();
  const struct {
    float v;
    int16_t expected;
  } cases[] = {
      {2.5f, 2},
      {3.5f, 4},
      {151.5f, 152},
      {152.5f, 152},
      {153.5f, 154},
      {-0.5f, 0},
      {-1.5f, -2},
      {-2.5f, -2},
      {-0.0f, 0},
      {0.49999997f, 0},
      {0.50000006f, 1},
      {305.4f, 305},
      {-305.6f, -306},
      {32767.4f, 32767},
      {1e9f, 32767},
      {-1e9f, -32768},
      {inf, 32767},
      {-inf, -32768},
      {std::numeric_limits<float>::quiet_NaN(), -32768},
  };
  for (const auto& c : cases) EXPECT_EQ(RoundToPixel(c.v), c.expected) << c.v;
}

using DrawPictureTest = PoweredOn;

TEST_F(DrawPictureTest, XorCombinesEveryPixelAndTwiceRestoresTheScreen) {
  FillScreenRandomly(1);
  const std::vector<uint8_t> before = Pixels();
  // Odd width and position: partial last bytes and a start off the 8-pixel grid.
  const PictureBuffer pic = RandomPicture(21, 9, 2);
  DrawPicture(3, 5, pic, DrawAction::Xor);
  const Screen& s = CurrentScreen();
  for (int y = 0; y < s.height; ++y) {
    for (int x = 0; x < s.width; ++x) {
      // The far edges are exclusive: 3 + 21 = 24 and 5 + 9 = 14.
      const bool inside = x >= 3 && x < 24 && y >= 5 && y < 14;
      const int expected = before[y * s.width + x] ^ (inside ? PlanarPixel(pic, x - 3, y - 5) : 0);
      ASSERT_EQ(s.Pixel(x, y), expected) << x << "," << y;
    }
  }
  DrawPicture(3, 5, pic, DrawAction::Xor);
  EXPECT_EQ(Pixels(), before);
}

TEST_F(DrawPictureTest, PsetCopiesThePictureAndIgnoresPadding) {
  FillScreenRandomly(3);
  const std::vector<uint8_t> before = Pixels();
  // 13 pixels take two bytes per plane, leaving 3 random padding bits. Drawn by mistake, they
  // would alter columns 313 to 315, which must still match the old screen.
  const PictureBuffer pic = RandomPicture(13, 4, 4);
  DrawPicture(300, 190, pic, DrawAction::Pset);
  const Screen& s = CurrentScreen();
  for (int y = 0; y < s.height; ++y) {
    for (int x = 0; x < s.width; ++x) {
      const bool inside = x >= 300 && x < 313 && y >= 190 && y < 194;
      ASSERT_EQ(s.Pixel(x, y),
                inside ? PlanarPixel(pic, x - 300, y - 190) : before[y * s.width + x])
          << x << "," << y;
    }
  }
}

TEST_F(DrawPictureTest, AllZeroTileBlanksWithPsetAndLeavesAloneWithXor) {
  FillScreenRandomly(5);
  PictureBuffer tile;
  tile.Create(61);
  CapturePicture(0, 0, 14, 14, tile);
  // The capture supplies the 15 x 15 header; only the random pixels behind it are cleared.
  std::memset(tile.Bytes() + 4, 0, tile.SizeBytes() - 4);
  const std::vector<uint8_t> before = Pixels();
  DrawPicture(100, 50, tile, DrawAction::Xor);
  EXPECT_EQ(Pixels(), before);
  DrawPicture(100, 50, tile, DrawAction::Pset);
  const Screen& s = CurrentScreen();
  for (int y = 0; y < s.height; ++y) {
    for (int x = 0; x < s.width; ++x) {
      const bool inside = x >= 100 && x < 115 && y >= 50 && y < 65;
      ASSERT_EQ(s.Pixel(x, y), inside ? 0 : before[y * s.width + x]) << x << "," << y;
    }
  }
}

// The limits are 320 - 15 = 305 and 200 - 15 = 185, applied after rounding: 305.4 becomes 305 and
// draws, 305.5 becomes 306 and fails, -0.5 becomes 0 and draws. 40000 is clamped to 32767, still
// far off the screen.
TEST_F(DrawPictureTest, APictureNotWhollyOnTheScreenFailsBeforeAnyPixel) {
  const PictureBuffer pic = RandomPicture(15, 15, 6);
  const struct {
    float x, y;
    bool draws;
  } cases[] = {
      {305, 0, true},   {306, 0, false},    {-1, 0, false},    {0, 185, true},
      {0, 186, false},  {0, -1, false},     {305.4f, 0, true}, {305.5f, 0, false},
      {-0.5f, 0, true}, {0, 185.5f, false}, {40000, 0, false},
  };
  for (const auto& c : cases) {
    // Filled again each time, because the previous case left a picture or a report behind.
    FillScreenRandomly(7);
    const std::vector<uint8_t> before = Pixels();
    const int code = FailureCodeReportedLow([&] { DrawPicture(c.x, c.y, pic, DrawAction::Xor); });
    EXPECT_EQ(code, c.draws ? -1 : 5) << c.x << "," << c.y;
    if (c.draws) {
      EXPECT_NE(Pixels(), before);
    } else {
      ExpectUnchangedOutsideTheReport(before);
    }
  }
}

TEST_F(DrawPictureTest, AHeaderLargerThanItsArrayIsRefused) {
  PictureBuffer pic = RandomPicture(15, 15, 8);
  // 16 rows need 4 + 16 * 8 = 132 bytes, but the array has 124.
  pic.Bytes()[2] = 16;  // one row more than the array holds
  FillScreenRandomly(9);
  const std::vector<uint8_t> before = Pixels();
  EXPECT_EQ(FailureCodeReportedLow([&] { DrawPicture(200, 100, pic, DrawAction::Pset); }), 5);
  PictureBuffer empty;
  EXPECT_EQ(FailureCodeReportedLow([&] { DrawPicture(200, 100, empty, DrawAction::Pset); }), 5);
  // Both reports land on the same two text rows, so one comparison covers both failures.
  ExpectUnchangedOutsideTheReport(before);
}

using CapturePictureTest = PoweredOn;

TEST_F(CapturePictureTest, StoresKnownPixelsAsPlaneRows) {
  // A 10 x 1 row: pixel 0 colour 15, pixel 8 colour 2, pixel 9 colour 1, the rest 0.
  PictureBuffer ink;
  // A 1 x 1 picture needs 8 bytes; this makes 12, and Create's zeros serve as the high bytes of
  // width and height.
  ink.Create(PictureBytes(8, 1) / 4);
  ink.Bytes()[0] = 1;
  ink.Bytes()[2] = 1;
  const struct {
    int x;
    uint8_t colour;
  } dots[] = {{40, 15}, {48, 2}, {49, 1}};
  for (const auto& d : dots) {
    // Bit k of the colour goes to plane k, in the top bit, which is the leftmost pixel. Colour 2
    // gives 0, 0x80, 0, 0.
    for (int k = 0; k < 4; ++k) ink.Bytes()[4 + k] = (d.colour >> k & 1) ? 0x80 : 0;
    DrawPicture(d.x, 30, ink, DrawAction::Pset);
  }
  PictureBuffer pic;
  pic.Create(10);
  // The filler shows which bytes the capture writes: 4 of header and 4 planes of 2 bytes, 12 in
  // all.
  std::memset(pic.Bytes(), 0xEE, pic.SizeBytes());
  CapturePicture(49, 30, 40, 30, pic);  // corners in either order
  // Plane 0 is 0x80, 0x40: pixel 0 has bit 0 set, and so does pixel 9, the second bit of the
  // second byte. Pixel 8, colour 2, shows only in plane 1, as its second 0x80.
  const std::vector<uint8_t> expected = {10,   0,    1,    0,    0x80, 0x40,
                                         0x80, 0x80, 0x80, 0x00, 0x80, 0x00};
  EXPECT_EQ(std::vector<uint8_t>(pic.Bytes(), pic.Bytes() + 12), expected);
  for (std::size_t k = 12; k < pic.SizeBytes(); ++k) EXPECT_EQ(pic.Bytes()[k], 0xEE) << k;
}

TEST_F(CapturePictureTest, RoundTripsWithDrawAndXorsItselfAway) {
  FillScreenRandomly(10);
  const std::vector<uint8_t> before = Pixels();
  PictureBuffer pic;
  pic.Create(PictureBytes(37, 11) / 4);
  // Both corners are included: 41 - 5 + 1 = 37 wide and 17 - 7 + 1 = 11 high.
  CapturePicture(5, 7, 41, 17, pic);
  EXPECT_EQ(pic.Width(), 37);
  EXPECT_EQ(pic.Height(), 11);
  for (int r = 0; r < 11; ++r) {
    for (int i = 0; i < 37; ++i) ASSERT_EQ(PlanarPixel(pic, i, r), before[(7 + r) * 320 + 5 + i]);
    // Padding bits beyond the width are zero in every plane.
    for (int k = 0; k < 4; ++k) ASSERT_EQ(pic.Bytes()[4 + 20 * r + 5 * k + 4] & 0x07, 0);
  }
  EXPECT_EQ(Pixels(), before);  // capturing leaves the screen alone
  DrawPicture(5, 7, pic, DrawAction::Xor);
  const Screen& s = CurrentScreen();
  for (int y = 7; y <= 17; ++y) {
    for (int x = 5; x <= 41; ++x) ASSERT_EQ(s.Pixel(x, y), 0);
  }
}

TEST_F(CapturePictureTest, ATooSmallArrayFailsAndNothingIsWritten) {
  const struct {
    int bound;
    bool fits;
  } cases[] = {{29, false}, {30, true}, {61, true}};  // 120, 124 and 248 bytes for 124 needed
  for (const auto& c : cases) {
    PowerOn(ScreenMode::Mode320x200);  // blank again after the last report
    PictureBuffer pic;
    pic.Create(c.bound);
    std::memset(pic.Bytes(), 0xAA, pic.SizeBytes());
    EXPECT_EQ(FatalCodeOf([&] { CapturePicture(0, 0, 14, 14, pic); }), c.fits ? -1 : 5) << c.bound;
    for (std::size_t k = 0; k < pic.SizeBytes(); ++k) {
      const bool written = c.fits && k < 124;
      // A fitting capture of the blank screen writes 15 to the low bytes of width and height and
      // zero elsewhere up to byte 123. Everything else, and the whole array after a refusal, keeps
      // the 0xAA.
      ASSERT_EQ(pic.Bytes()[k], written ? (k == 0 || k == 2 ? 15 : 0) : 0xAA)
          << c.bound << " " << k;
    }
  }
}

// Unlike drawing, which refuses a picture that crosses an edge, capturing accepts such a rectangle
// and keeps its full size.
TEST_F(CapturePictureTest, PixelsOffTheScreenAreStoredAsZero) {
  PictureBuffer fill = RandomPicture(320, 200, 11);
  std::memset(fill.Bytes() + 4, 0xFF, fill.SizeBytes() - 4);  // colour 15 everywhere
  DrawPicture(0, 0, fill, DrawAction::Pset);
  PictureBuffer pic;
  pic.Create(PictureBytes(12, 6) / 4);
  // Columns -3 to 8 and rows 197 to 202: the first 3 columns and the last 3 rows lie outside.
  CapturePicture(-3, 197, 8, 202, pic);
  for (int r = 0; r < 6; ++r) {
    for (int i = 0; i < 12; ++i) {
      const bool on_screen = i >= 3 && 197 + r < 200;
      ASSERT_EQ(PlanarPixel(pic, i, r), on_screen ? 15 : 0) << i << "," << r;
    }
  }
}

using ScreenModeTest = PoweredOn;

TEST_F(ScreenModeTest, TheSameModeChangesNothingAndAnotherClearsAndResetsText) {
  FillScreenRandomly(12);
  SetTextColour(4);
  MoveTextCursor(7, 9);
  const std::vector<uint8_t> before = Pixels();
  // Asking for the current mode must not clear: pixels, cursor and colour all stay.
  SetScreenMode(ScreenMode::Mode320x200);
  EXPECT_EQ(Pixels(), before);
  EXPECT_EQ(CurrentTextState().row, 7);
  EXPECT_EQ(CurrentTextState().column, 9);
  EXPECT_EQ(CurrentTextState().colour, 4);

  SetScreenMode(ScreenMode::Mode640x350);
  const Screen& s = CurrentScreen();
  EXPECT_EQ(s.width, 640);
  EXPECT_EQ(s.height, 350);
  EXPECT_EQ(std::count(s.pixels, s.pixels + 640 * 350, 0), 640 * 350);
  EXPECT_EQ(CurrentTextState().row, 1);
  EXPECT_EQ(CurrentTextState().column, 1);
  // A real mode change puts the colour back to 15, whereas ClearScreen keeps it.
  EXPECT_EQ(CurrentTextState().colour, 15);
}

TEST_F(ScreenModeTest, ClearBlanksEveryPixelAndHomesTheCursorButKeepsTheColour) {
  FillScreenRandomly(13);
  SetTextColour(3);
  // The last text cell of this mode, as far from home as the cursor gets.
  MoveTextCursor(25, 40);
  ClearScreen();
  EXPECT_EQ(Pixels(), std::vector<uint8_t>(320 * 200, 0));
  EXPECT_EQ(CurrentTextState().row, 1);
  EXPECT_EQ(CurrentTextState().column, 1);
  EXPECT_EQ(CurrentTextState().colour, 3);
}

TEST(PowerOn, StartsInTextModeWithNothingToDrawOn) {
  SimHost host;
  StartPc(host);
  SetScreenMode(ScreenMode::Mode320x200);
  // Gives the second power-on something to forget, so the blank store checked at the end is not
  // blank merely from lack of use.
  FillScreenRandomly(14);
  StartPc(host);
  EXPECT_EQ(CurrentScreen().mode, ScreenMode::Text);
  EXPECT_EQ(CurrentScreen().width, 0);
  const PictureBuffer pic = RandomPicture(1, 1, 15);
  // Even a single pixel at 0, 0 is off a screen of width 0.
  EXPECT_EQ(FatalCodeOf([&] { DrawPicture(0, 0, pic, DrawAction::Xor); }), 5);
  // Back in a graphics mode the store starts blank.
  SetScreenMode(ScreenMode::Mode320x200);
  EXPECT_EQ(Pixels(), std::vector<uint8_t>(320 * 200, 0));
}

}  // namespace
