// Input on its way into the PC: one keystroke or press a poll, places in driver units of the mode
// the game is in when it takes them.
#include "hosts/shared/stroke_queue.h"

#include <gtest/gtest.h>

#include <vector>

#include "pc/mouse_driver.h"

namespace {

const WindowBox kBox{100, 50, 640, 480};

PlacedInput At(HostEvent event, double x, double y) {
  return PlacedInput::At(event, x, y, kBox);
}

HostEvent KeyA(uint8_t c) {
  return HostEvent::Key({c, 0});
}

class StrokeQueueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Mouse().Reset();
    Mouse().ModeChanged(true);
  }
  std::vector<HostEvent> TakeStroke() {
    // What the last poll took is still there: the stroke replaces it.
    taken.push_back(HostEvent::Close());
    queue.TakeStroke(&taken);
    return taken;
  }
  StrokeQueue queue;
  std::vector<HostEvent> taken;
};

TEST_F(StrokeQueueTest, ABurstOfKeysComesOutOneKeystrokeAPoll) {
  for (const uint8_t c : {'a', 'b', 'c'}) {
    queue.Add(PlacedInput::Plain(HostEvent::KeyDown()));
    queue.Add(PlacedInput::Plain(KeyA(c)));
  }
  for (const uint8_t c : {'a', 'b', 'c'}) {
    EXPECT_EQ(TakeStroke(), (std::vector<HostEvent>{HostEvent::KeyDown(), KeyA(c)}));
  }
  EXPECT_TRUE(queue.Empty());
  EXPECT_TRUE(TakeStroke().empty());
}

TEST_F(StrokeQueueTest, APressEndsItsStrokeWithThePlaceItWasMadeAndTheReleaseWaits) {
  queue.Add(At(HostEvent::Pointer(0, 0), 100, 50));
  queue.Add(At(HostEvent::Pointer(0, 0), 420, 290));
  queue.Add(At(HostEvent::Button(0, true), 420, 290));
  queue.Add(At(HostEvent::Button(0, false), 421, 290));
  queue.Add(At(HostEvent::Pointer(0, 0), 739, 529));
  // The two moves are one; the press's own place stands beside it and is the one kept.
  EXPECT_EQ(TakeStroke(),
            (std::vector<HostEvent>{HostEvent::Pointer(320, 100), HostEvent::Button(0, true)}));
  EXPECT_EQ(TakeStroke(),
            (std::vector<HostEvent>{HostEvent::Pointer(321, 100), HostEvent::Button(0, false),
                                    HostEvent::Pointer(639, 199)}));
  EXPECT_TRUE(queue.Empty());
}

TEST_F(StrokeQueueTest, PlacesTakeTheRangeOfTheModeWhenTheyAreTaken) {
  queue.Add(At(HostEvent::Pointer(0, 0), 739, 529));
  Mouse().ModeChanged(false);
  EXPECT_EQ(TakeStroke(), (std::vector<HostEvent>{HostEvent::Pointer(639, 349)}));
  // Outside the box a place clamps to the edge it crossed.
  queue.Add(At(HostEvent::Pointer(0, 0), 20, 900));
  EXPECT_EQ(TakeStroke(), (std::vector<HostEvent>{HostEvent::Pointer(0, 349)}));
}

TEST_F(StrokeQueueTest, AReleaseOrAKeyDownAloneDoesNotEndAStroke) {
  queue.Add(PlacedInput::Plain(HostEvent::Button(1, false)));
  queue.Add(PlacedInput::Plain(HostEvent::KeyDown()));
  queue.Add(PlacedInput::Plain(HostEvent::Button(1, true)));
  queue.Add(PlacedInput::Plain(HostEvent::KeyDown()));
  EXPECT_EQ(TakeStroke(), (std::vector<HostEvent>{HostEvent::Button(1, false), HostEvent::KeyDown(),
                                                  HostEvent::Button(1, true)}));
  EXPECT_EQ(TakeStroke(), (std::vector<HostEvent>{HostEvent::KeyDown()}));
}

}  // namespace
