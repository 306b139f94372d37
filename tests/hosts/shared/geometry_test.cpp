// Where the screen lands in the window and how the pointer maps onto the driver's units.
#include <gtest/gtest.h>

#include <cstdlib>

#include "hosts/shared/letterbox.h"
#include "hosts/shared/pointer_mapping.h"

namespace {

struct FitCase {
  int drawable_w, drawable_h, screen_w, screen_h;
  Letterbox expected;
};

TEST(Letterbox, FitsTheLargestCentredFourByThreeBoxWithWholeMultiplesPerAxis) {
  const FitCase cases[] = {
      // The default window: 320x200 triples on both axes, 640x350 doubles only upward.
      {960, 720, 320, 200, {{0, 0, 960, 720}, 3, 3}},
      {960, 720, 640, 350, {{0, 0, 960, 720}, 1, 2}},
      // Wider than 4:3: bars left and right.
      {1920, 1080, 320, 200, {{240, 0, 1440, 1080}, 4, 5}},
      {1200, 720, 640, 350, {{120, 0, 960, 720}, 1, 2}},
      // Taller than 4:3: bars above and below.
      {800, 800, 320, 200, {{0, 100, 800, 600}, 2, 3}},
      {960, 900, 320, 200, {{0, 90, 960, 720}, 3, 3}},
      // An odd pixel left over goes to the right or bottom bar.
      {961, 720, 320, 200, {{0, 0, 960, 720}, 3, 3}},
      {960, 723, 320, 200, {{0, 1, 960, 720}, 3, 3}},
      // HiDPI drawable twice the window.
      {1920, 1440, 320, 200, {{0, 0, 1920, 1440}, 6, 7}},
      {1920, 1440, 640, 350, {{0, 0, 1920, 1440}, 3, 4}},
      // Exactly the screen's width, and smaller than the screen: no enlargement.
      {640, 480, 640, 350, {{0, 0, 640, 480}, 1, 1}},
      {200, 150, 320, 200, {{0, 0, 200, 150}, 1, 1}},
      // Sizes that do not divide by 3 or 4 round to the nearest pixel.
      {1000, 1001, 320, 200, {{0, 125, 1000, 750}, 3, 3}},
      {1001, 700, 320, 200, {{34, 0, 933, 700}, 2, 3}},
      {1, 1, 320, 200, {{0, 0, 1, 1}, 1, 1}},
  };
  for (const FitCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.drawable_w << "x" << c.drawable_h << " showing "
                                    << c.screen_w << "x" << c.screen_h);
    EXPECT_EQ(FitLetterbox(c.drawable_w, c.drawable_h, c.screen_w, c.screen_h), c.expected);
  }
}

TEST(Letterbox, AnEmptyDrawableGetsAnEmptyBox) {
  EXPECT_EQ(FitLetterbox(0, 0, 320, 200).box, (PixelRect{0, 0, 0, 0}));
  EXPECT_EQ(FitLetterbox(-5, 720, 320, 200).box, (PixelRect{0, 0, 0, 0}));
}

TEST(Letterbox, DefaultWindowShrinksToTheDesktopAtFourByThree) {
  const struct {
    int desktop_w, desktop_h, w, h;
  } cases[] = {
      {1280, 1024, 960, 720}, {960, 720, 960, 720},  {800, 600, 800, 600},
      {1024, 600, 800, 600},  {900, 2000, 900, 675}, {0, 0, 960, 720},
  };
  for (const auto& c : cases) {
    const WindowSize size = DefaultWindowSize(c.desktop_w, c.desktop_h);
    EXPECT_EQ(size.w, c.w) << c.desktop_w << "x" << c.desktop_h;
    EXPECT_EQ(size.h, c.h) << c.desktop_w << "x" << c.desktop_h;
  }
}

TEST(PointerMapping, WindowPlacesMapOntoDriverUnitsAndClampAtTheEdges) {
  const WindowBox full{0, 0, 960, 720};
  const WindowBox barred{240, 0, 1440, 1080};  // 1920x1080 drawable
  const struct {
    WindowBox box;
    double x, y;
    int max_x, max_y;
    DriverPoint expected;
  } cases[] = {
      {full, 0, 0, 639, 199, {0, 0}},
      {full, 959, 719, 639, 199, {639, 199}},
      {full, 480, 360, 639, 199, {320, 100}},
      {full, 300, 500, 639, 199, {200, 139}},
      {full, 959, 719, 639, 349, {639, 349}},
      {full, 480, 360, 639, 349, {320, 175}},
      // Outside the window, on either side.
      {full, -50, 800, 639, 199, {0, 199}},
      {full, 1500, -3, 639, 199, {639, 0}},
      // In the black bars of a wide window.
      {barred, 100, 540, 639, 199, {0, 100}},
      {barred, 239, 0, 639, 199, {0, 0}},
      {barred, 240, 1079, 639, 199, {0, 199}},
      {barred, 1679, 1079, 639, 199, {639, 199}},
      {barred, 1700, 1079, 639, 199, {639, 199}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(WindowToDriver(c.x, c.y, c.box, c.max_x, c.max_y), c.expected)
        << c.x << "," << c.y << " in a box at " << c.box.x << " of width " << c.box.w;
  }
}

TEST(PointerMapping, EveryDriverPlaceSurvivesTheTripThroughTheWindow) {
  // The game's MouseSetPos must read back unchanged after the host pointer is warped and its
  // motion event comes back: true whenever a window pixel is no larger than a unit.
  const WindowBox boxes[] = {{0, 0, 960, 720},  {0, 0, 640, 480},  {240, 0, 1440, 1080},
                             {0, 90, 960, 720}, {33, 0, 933, 700}, {20, 0, 1000.5, 750.5}};
  for (const WindowBox& box : boxes) {
    for (const int max_y : {199, 349}) {
      if (box.h < max_y + 1) continue;
      for (int x = 0; x <= 639; ++x) {
        for (int y = 0; y <= max_y; y += 7) {
          const WindowPoint p = DriverToWindow(x, y, box, 639, max_y);
          ASSERT_EQ(WindowToDriver(p.x, p.y, box, 639, max_y), (DriverPoint{x, y}))
              << "box at " << box.x << "," << box.y << " size " << box.w << "x" << box.h;
        }
      }
    }
  }
}

TEST(PointerMapping, WarpsInASmallWindowStayInsideThePicture) {
  const WindowBox small{10, 5, 320, 240};
  for (const DriverPoint d : {DriverPoint{0, 0}, DriverPoint{639, 199}, DriverPoint{328, 128}}) {
    const WindowPoint p = DriverToWindow(d.x, d.y, small, 639, 199);
    EXPECT_GE(p.x, 10);
    EXPECT_LT(p.x, 330);
    EXPECT_GE(p.y, 5);
    EXPECT_LT(p.y, 245);
    const DriverPoint back = WindowToDriver(p.x, p.y, small, 639, 199);
    EXPECT_LE(std::abs(back.x - d.x), 2);
    EXPECT_LE(std::abs(back.y - d.y), 1);
  }
}

TEST(PointerMapping, HiDpiBoxIsMeasuredInWindowCoordinates) {
  // A 2000x1440 drawable behind a 1000x720 window: the picture starts 40 drawable pixels in.
  const Letterbox fit = FitLetterbox(2000, 1440, 320, 200);
  const WindowBox box = BoxInWindow(fit.box, 2000, 1440, 1000, 720);
  EXPECT_DOUBLE_EQ(box.x, 20);
  EXPECT_DOUBLE_EQ(box.y, 0);
  EXPECT_DOUBLE_EQ(box.w, 960);
  EXPECT_DOUBLE_EQ(box.h, 720);
  EXPECT_EQ(WindowToDriver(19, 0, box, 639, 199), (DriverPoint{0, 0}));
  EXPECT_EQ(WindowToDriver(979, 719, box, 639, 199), (DriverPoint{639, 199}));
}

TEST(WindowBound, TheLargestDisplayLoweredToTheLargestTexture) {
  const struct {
    WindowSize bound;
    int texture_w, texture_h;
    WindowSize expected;
  } limits[] = {
      {{1920, 1080}, 0, 0, {1920, 1080}},  // the software renderer has no limit
      {{1920, 1080}, 16384, 16384, {1920, 1080}},
      {{7680, 4320}, 4096, 4096, {4096, 4096}},
      {{0, 0}, 8192, 8192, {8192, 8192}},  // no display size known
      {{0, 0}, 0, 0, {0, 0}},
  };
  for (const auto& c : limits) {
    EXPECT_EQ(LimitWindowSize(c.bound, c.texture_w, c.texture_h), c.expected);
  }
  const struct {
    int w, h;
    WindowSize bound, expected;
  } sizes[] = {
      {960, 720, {1280, 1024}, {960, 720}},     {16384, 12288, {1280, 1024}, {1280, 1024}},
      {16384, 300, {1280, 1024}, {1280, 300}},  {200, 12288, {1280, 1024}, {200, 1024}},
      {1280, 1024, {1280, 1024}, {1280, 1024}}, {16384, 12288, {0, 0}, {16384, 12288}},
  };
  for (const auto& c : sizes) {
    EXPECT_EQ(BoundedWindowSize(c.w, c.h, c.bound), c.expected) << c.w << "x" << c.h;
  }
}

}  // namespace
