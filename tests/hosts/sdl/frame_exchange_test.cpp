// The frame exchange publishes from the rows the screen says were written: every drawing function
// of the PC must mark what it wrote, or the published frame falls behind the screen.
#include "hosts/sdl/frame_exchange.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <ostream>
#include <string>

#include "hosts/sdl/sdl_host.h"
#include "pc/picture_buffer.h"
#include "pc/power_on.h"
#include "pc/screen.h"
#include "pc/text.h"

namespace {

// A w x h picture of colours that change from pixel to pixel.
PictureBuffer Stripes(int w, int h, int seed) {
  // Builds the picture's bytes by hand: width in bytes 0 and 1, low byte first (320 is 0x40,
  // 0x01), height in byte 2, pixel data from byte 4. The height gets one byte, so it must stay
  // below 256.
  PictureBuffer picture;
  // The size is asked for in units of four bytes, and the one added covers what the division
  // drops.
  picture.Create(PictureBytes(w, h) / 4 + 1);
  uint8_t* b = picture.Bytes();
  b[0] = static_cast<uint8_t>(w);
  b[1] = static_cast<uint8_t>(w >> 8);
  b[2] = static_cast<uint8_t>(h);
  // Neighbouring bytes differ by 37 modulo 256, and the seed shifts the whole pattern, so a
  // picture drawn over another has other bytes.
  for (int i = 4; i < PictureBytes(w, h); ++i) b[i] = static_cast<uint8_t>(i * 37 + seed * 11);
  return picture;
}

// Names the first difference found, or returns an empty string when there is none, so that a
// failed test says which row fell behind.
std::string FrameDiffers(const Frame& frame, const Screen& screen) {
  const bool text = screen.mode == ScreenMode::Text;
  if (frame.mode != screen.mode) return "another mode";
  // A text screen is published with no pixels: its frame is 0 x 0, and the row loop below does not
  // run.
  if (frame.width != (text ? 0 : screen.width) || frame.height != (text ? 0 : screen.height)) {
    return "another size";
  }
  for (int y = 0; y < frame.height; ++y) {
    // Both hold one byte a pixel with rows packed at their width, and the widths were found equal
    // above, or the offsets would not match.
    if (std::memcmp(frame.pixels.data() + y * frame.width, screen.pixels + y * screen.width,
                    frame.width) != 0) {
      return "row " + std::to_string(y) + " differs";
    }
  }
  return "";
}

struct DrawCase {
  const char* name;
  std::function<void(Host&)> draw;
  bool changes;  // whether the pixels change
};

// GoogleTest finds this by argument lookup and prints the case's name in place of its raw bytes.
void PrintTo(const DrawCase& c, std::ostream* os) {
  *os << c.name;
}

class FrameExchangeTest : public testing::TestWithParam<DrawCase> {};

TEST_P(FrameExchangeTest, ThePublishedFrameIsTheScreen) {
  WindowLink link;
  SdlHost host(link, nullptr, false);
  // The screen is shared by the whole program, so each case starts the PC anew and does not depend
  // on the one before.
  StartPc(host);
  SetScreenMode(ScreenMode::Mode320x200);
  // The picture covers the whole screen, so scrolling or clearing has pixels to change.
  DrawPicture(0, 0, Stripes(320, 200, 1), DrawAction::Pset);
  MoveTextCursor(3, 2);
  PrintText("BEES", false);
  FrameExchange exchange;
  Frame frame;
  // The first frame is published and taken before the draw, so that what is checked later comes
  // from the draw alone.
  ASSERT_TRUE(exchange.PublishIfChanged(CurrentScreen()));
  ASSERT_TRUE(exchange.TakeNewer(0, &frame));

  GetParam().draw(host);
  EXPECT_EQ(exchange.PublishIfChanged(CurrentScreen()), GetParam().changes);
  // The result is not checked: after a draw that changed nothing there is no newer frame, and the
  // one already held must still equal the screen.
  exchange.TakeNewer(frame.serial, &frame);
  EXPECT_EQ(FrameDiffers(frame, CurrentScreen()), "");
  EXPECT_FALSE(exchange.PublishIfChanged(CurrentScreen())) << "published twice";
}

// The last three cases change more than pixels: another size, a frame without pixels, and a
// restart of the PC.
INSTANTIATE_TEST_SUITE_P(
    EveryWriter, FrameExchangeTest,
    testing::Values(
        DrawCase{"PsetPicture",
                 [](Host&) { DrawPicture(100, 150, Stripes(17, 9, 2), DrawAction::Pset); }, true},
        DrawCase{"XorPicture",
                 [](Host&) { DrawPicture(3, 190, Stripes(40, 10, 3), DrawAction::Xor); }, true},
        // The crosshair's pass: erased and drawn again, every row written, no pixel changed.
        DrawCase{"XorTwice",
                 [](Host&) {
                   // The second XOR undoes the first (0x5A ^ 0x33 = 0x69, and 0x69 ^ 0x33 = 0x5A).
                   // Rows marked as written are therefore not enough to publish; their pixels must
                   // differ too.
                   DrawPicture(50, 60, Stripes(16, 16, 4), DrawAction::Xor);
                   DrawPicture(50, 60, Stripes(16, 16, 4), DrawAction::Xor);
                 },
                 false},
        DrawCase{"Text",
                 [](Host&) {
                   MoveTextCursor(20, 5);
                   SetTextColour(14);
                   PrintText("HIVE", false);
                 },
                 true},
        DrawCase{"Number",
                 [](Host&) {
                   MoveTextCursor(12, 30);
                   PrintNumber(-1234);
                 },
                 true},
        DrawCase{"Scroll",
                 [](Host&) {
                   // Nothing is printed here, so the change can only come from the new line moving
                   // the picture.
                   MoveTextCursor(24, 1);
                   NewLine();
                 },
                 true},
        DrawCase{"Clear", [](Host&) { ClearScreen(); }, true},
        DrawCase{"WideMode", [](Host&) { SetScreenMode(ScreenMode::Mode640x350); }, true},
        DrawCase{"TextMode", [](Host&) { SetScreenMode(ScreenMode::Text); }, true},
        DrawCase{"PowerOn", [](Host& host) { StartPc(host); }, true}),
    [](const testing::TestParamInfo<DrawCase>& info) { return std::string(info.param.name); });

}  // namespace
