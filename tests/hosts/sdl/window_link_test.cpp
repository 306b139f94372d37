// The one way in on the real host: the window thread posts its input to the link, and the game's
// host takes it in at its polls, in driver units of the mode the game is in at that moment.
#include "hosts/sdl/window_link.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "hosts/sdl/sdl_host.h"
#include "pc/keyboard_queue.h"
#include "pc/mouse_driver.h"
#include "pc/pit_timer.h"
#include "pc/power_on.h"
#include "pc/program_end.h"
#include "pc/screen.h"

namespace {

int16_t PressCount() {
  int16_t mask, count, x, y;
  Mouse().PressInfo(0, &mask, &count, &x, &y);
  return count;
}

WindowInput At(HostEvent event, double x, double y) {
  return WindowInput::At(event, x, y, WindowBox{0, 0, 960, 720});
}

// Presses posted from another thread while the game queries are each counted once: the driver
// changes only at the game's polls.
TEST(WindowLink, PressesFromTheWindowThreadAreCountedOnce) {
  WindowLink link;
  SdlHost host(link, nullptr, false);
  StartPc(host);
  SetScreenMode(ScreenMode::Mode320x200);
  constexpr int kPresses = 20000;
  std::atomic<bool> posted{false};
  std::thread window([&] {
    for (int i = 0; i < kPresses; ++i) {
      link.Post(At(HostEvent::Button(0, true), i % 960, i % 720));
      link.Post(At(HostEvent::Button(0, false), i % 960, i % 720));
    }
    posted.store(true);
  });
  int counted = 0;
  while (!posted.load()) {
    host.Poll();
    counted += PressCount();
  }
  window.join();
  // What is still waiting comes a press a poll.
  for (int i = 0; i < 2 * kPresses && counted < kPresses; ++i) {
    host.Poll();
    counted += PressCount();
  }
  EXPECT_EQ(counted, kPresses);
  host.Poll();
  EXPECT_EQ(PressCount(), 0) << "no press counted twice";
}

// The same window place is a different driver place in each mode, decided on the game's side.
TEST(WindowLink, PointerBecomesDriverUnitsOfTheCurrentMode) {
  WindowLink link;
  SdlHost host(link, nullptr, false);
  StartPc(host);
  struct Case {
    ScreenMode mode;
    double x, y;
    int16_t want_x, want_y;
  };
  const Case cases[] = {
      {ScreenMode::Mode320x200, 480, 360, 320, 100},
      {ScreenMode::Mode640x350, 480, 360, 320, 175},
      {ScreenMode::Mode320x200, 2000, -40, 639, 0},  // outside the window: clamped at the edge
  };
  for (const Case& c : cases) {
    SetScreenMode(c.mode);
    link.Post(At(HostEvent::Pointer(0, 0), c.x, c.y));
    host.Poll();
    int16_t mask, x, y;
    Mouse().Status(&mask, &x, &y);
    EXPECT_EQ(x, c.want_x) << c.x << "," << c.y;
    EXPECT_EQ(y, c.want_y) << c.x << "," << c.y;
  }
}

// Keys, and the player's close, arrive at the next poll; the close ends the program there.
TEST(WindowLink, KeysAndTheCloseArriveAtThePoll) {
  WindowLink link;
  SdlHost host(link, nullptr, false);
  StartPc(host);
  link.Post(HostEvent::KeyDown());
  link.Post(HostEvent::Key({'y', 0x15}));
  EXPECT_EQ(Keyboard().Count(), 0) << "nothing reaches the PC between polls";
  host.Poll();
  EXPECT_EQ(Keyboard().Count(), 1);
  EXPECT_EQ(Keyboard().KeyDownCount(), 1u);
  link.RequestQuit();
  try {
    host.Poll();
    FAIL() << "the close did not end the program";
  } catch (const ProgramEnd& end) {
    EXPECT_EQ(end.status, 0);
  }
}

// With nothing happening a poll sleeps to the clock's next step: a few polls a step (those that
// follow the step's change), not one a millisecond. Input posted meanwhile cuts the sleep short
// and is there at that very poll.
TEST(WindowLink, AStillPollSleepsToTheNextClockStepAndInputWakesIt) {
  WindowLink link;
  SdlHost host(link, nullptr, false);
  StartPc(host);
  host.Poll();
  const int64_t first = ClockIndex(host.LocalNanos());
  int polls = 0;
  while (ClockIndex(host.LocalNanos()) < first + 5) {
    host.Poll();
    ++polls;
  }
  EXPECT_LE(polls, 5 * (kPollsAfterChange + 2));

  // Past the change's busy polls, so the next poll sleeps; a key arrives long before the step.
  for (int i = 0; i < kPollsAfterChange; ++i) host.Poll();
  const int64_t step = ClockIndex(host.LocalNanos());
  std::thread window([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    link.Post(HostEvent::Key({'k', 0x25}));
  });
  host.Poll();
  window.join();
  if (ClockIndex(host.LocalNanos()) == step) {
    EXPECT_EQ(Keyboard().Count(), 1) << "the key did not wake the sleeping poll";
  }
}

}  // namespace

namespace {

// A burst taken in at once still reaches the PC a keystroke a poll, so a game that reads as it
// polls loses none, and one that does not read keeps the first fifteen, as the buffer does.
TEST(WindowLink, ABurstOfKeysArrivesAKeystrokeAPoll) {
  WindowLink link;
  SdlHost host(link, nullptr, false);
  StartPc(host);
  const std::string text = "a burst of thirty keystrokes!!";
  const auto post_burst = [&] {
    for (const char c : text) {
      link.Post(HostEvent::KeyDown());
      link.Post(HostEvent::Key({static_cast<uint8_t>(c), 0}));
    }
  };
  post_burst();
  std::string read;
  Keystroke key;
  for (size_t i = 0; i < 2 * text.size(); ++i) {
    host.Poll();
    while (Keyboard().Take(&key)) read += static_cast<char>(key.character);
  }
  EXPECT_EQ(read, text);

  post_burst();
  for (size_t i = 0; i < 2 * text.size(); ++i) host.Poll();
  EXPECT_EQ(Keyboard().Count(), KeyboardQueue::kCapacity);
  EXPECT_EQ(Keyboard().KeyDownCount(), 2 * text.size());
}

}  // namespace

// Pointer motion alone wakes the game's thread at most once a display slot: the slot's credit
// lets the first moves through at once, the rest wait for the window thread to let them go when
// the slot comes, and anything else (a key) wakes the game at once with the held motion.
TEST(WindowLink, MotionWakesTheGameOnceASlot) {
  WindowLink link;
  link.SetDisplaySlot(std::chrono::hours(1));
  // Whether the game's thread is woken well before a rest of 50 ms ends.
  const auto woken_by_then = [&] {
    const auto start = std::chrono::steady_clock::now();
    link.RestUntil(start + std::chrono::milliseconds(50));
    return std::chrono::steady_clock::now() < start + std::chrono::milliseconds(40);
  };
  const WindowInput move = At(HostEvent{}, 10, 10);
  // The slot's credit: two at once.
  link.Post(move);
  EXPECT_TRUE(woken_by_then());
  link.Post(move);
  EXPECT_TRUE(woken_by_then());
  link.Post(move);
  EXPECT_FALSE(woken_by_then()) << "motion past the slot's credit woke the game";
  const auto due = link.WakeForHeldMotion(std::chrono::steady_clock::now());
  ASSERT_TRUE(due.has_value());
  EXPECT_GT(*due, std::chrono::steady_clock::now() + std::chrono::minutes(30));
  link.Post(HostEvent::Key({'k', 0x25}));
  EXPECT_TRUE(woken_by_then()) << "a key waited for the slot";
  EXPECT_EQ(link.TakeInput().size(), 4u);
  EXPECT_FALSE(link.WakeForHeldMotion(std::chrono::steady_clock::now()).has_value())
      << "motion taken already is still held";
}
