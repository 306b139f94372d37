// The game's host paused by the window: its poll sleeps, the clock the game sees stands still
// and goes on from the same step, the recording holds nothing of the pause; gamepad buttons
// become what the program last asked the PC for.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "hosts/replay/recording.h"
#include "hosts/sdl/sdl_host.h"
#include "hosts/sdl/speaker.h"
#include "hosts/sdl/window_link.h"
#include "pc/keyboard_queue.h"
#include "pc/mouse_driver.h"
#include "pc/pit_timer.h"
#include "pc/power_on.h"
#include "pc/program_end.h"
#include "pc/screen.h"
#include "pc/tones.h"
#include "tests/support/decoded_records.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

TEST(HostPause, ThePollSleepsAndTheClockGoesOnFromTheStepItStoppedIn) {
  TempDir dir;
  WindowLink link;
  RecordingWriter writer;
  SdlHost host(link, &writer, false);
  ASSERT_EQ(writer.Open(dir.In("r.zaprec"), host.Header()), "");
  StartPc(host);
  StartSpeaker(false);
  for (int i = 0; i < 50; ++i) host.Poll();
  writer.Flush();
  const int64_t step = ClockIndex(host.LocalNanos());
  const int64_t bytes = writer.Size();
  link.SetPaused(true);
  std::thread window([&] {
    std::this_thread::sleep_for(1500ms);  // the player's pause, some 27 clock steps
    link.SetPaused(false);
  });
  const Clock::time_point before = Clock::now();
  host.Poll();
  const auto slept = Clock::now() - before;
  window.join();
  EXPECT_GE(slept, 1400ms) << "the poll did not wait out the pause";
  EXPECT_LE(ClockIndex(host.LocalNanos()) - step, 1) << "the clock moved while paused";
  for (int i = 0; i < 50; ++i) host.Poll();
  writer.Flush();
  // A few records for the steps after the pause, nothing for the pause itself.
  EXPECT_LT(writer.Size() - bytes, 40);
  StopSpeaker();
  writer.Close();
  Recording read;
  ASSERT_EQ(ReadRecording(dir.In("r.zaprec"), &read), "");
  for (const int64_t step : ClockSteps(read)) EXPECT_LE(step, 2);
}

TEST(HostPause, ThePlayersCloseEndsAPausedGame) {
  WindowLink link;
  SdlHost host(link, nullptr, false);
  StartPc(host);
  link.SetPaused(true);
  // Should the paused poll miss the close, the window lifts the pause after a while, so that
  // the test fails on the time the poll took instead of hanging.
  std::mutex mutex;
  std::condition_variable poll_returned;
  bool returned = false;
  std::thread window([&] {
    std::this_thread::sleep_for(100ms);
    link.RequestQuit();
    std::unique_lock lock(mutex);
    if (!poll_returned.wait_for(lock, 10s, [&] { return returned; })) link.SetPaused(false);
  });
  const Clock::time_point before = Clock::now();
  try {
    host.Poll();
    ADD_FAILURE() << "the close did not end the program";
  } catch (const ProgramEnd& end) {
    EXPECT_EQ(end.status, 0);
  }
  const auto took = Clock::now() - before;
  {
    std::lock_guard lock(mutex);
    returned = true;
  }
  poll_returned.notify_one();
  window.join();
  EXPECT_LT(took, 5s) << "the paused poll went on sleeping after the close";
}

TEST(HostPads, APadButtonIsWhatTheProgramLastAskedTheMachineFor) {
  WindowLink link;
  SdlHost host(link, nullptr, false);
  StartPc(host);
  SetScreenMode(ScreenMode::Mode320x200);
  // The program reads the mouse: A is the left button, one press.
  int16_t mask, count, x, y;
  Mouse().PressInfo(0, &mask, &count, &x, &y);
  int16_t ax = 3, bx = 0, cx = 0, dx = 0;
  MouseCall(ax, bx, cx, dx);
  link.Post(WindowInput::Pad(PadButton::kA, true));
  link.Post(WindowInput::Pad(PadButton::kA, false));
  host.Poll();
  host.Poll();
  Mouse().PressInfo(0, &mask, &count, &x, &y);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(Keyboard().Count(), 0);
  // The program reads keystrokes: A types Y.
  Keystroke key;
  ReadKeystroke(&key);
  link.Post(WindowInput::Pad(PadButton::kA, true));
  host.Poll();
  ASSERT_TRUE(Keyboard().Take(&key));
  EXPECT_EQ(key, (Keystroke{'Y', 0}));
  Mouse().PressInfo(0, &mask, &count, &x, &y);
  EXPECT_EQ(count, 0);
}

}  // namespace
