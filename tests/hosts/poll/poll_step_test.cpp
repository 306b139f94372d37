// The live poll step: what a poll takes in, in which order, what it writes to the recording and
// when it may rest.
#include "hosts/poll/poll_step.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "pc/host.h"
#include "pc/keyboard_queue.h"
#include "pc/pit_timer.h"
#include "pc/power_on.h"
#include "pc/program_end.h"
#include "pc/screen.h"
#include "pc/tones.h"
#include "status/exit_status.h"
#include "tests/support/temp_dir.h"

namespace {

// A live host whose time, tone ticks, input and end the test sets.
class TestHost final : public Host, public PollSources {
 public:
  explicit TestHost(RecordingWriter* recorder) : step(*this, strokes, recorder, nanos) {}

  int64_t LocalNanos() override { return step.LocalNanos(); }
  void Poll() override {
    if (step.MayRest()) ++rests;
    step.TakeIn();
  }
  void WarpPointer(int, int) override {}
  bool Interactive() override { return false; }

  int64_t Nanos() override { return nanos; }
  int64_t TakeToneTicks() override { return std::exchange(ticks_due, 0); }
  void GatherInput() override {
    for (const PlacedInput& in : arrived) strokes.Add(in);
    arrived.clear();
  }
  bool CloseRequested() override { return close; }

  int64_t nanos = ClockIndexStart(1000) + 12345;
  int64_t ticks_due = 0;
  std::vector<PlacedInput> arrived;
  bool close = false;
  int rests = 0;
  StrokeQueue strokes;
  LivePoll step;
};

PlacedInput Key(char c) {
  return PlacedInput::Plain(HostEvent::Key({static_cast<uint8_t>(c), 0}));
}

// Every record of the file at `path`, events included.
std::vector<PollRecord> ReadPolls(const std::string& path) {
  Recording recording;
  EXPECT_EQ(ReadRecording(path, &recording), "");
  RecordingCursor cursor(recording);
  std::vector<PollRecord> polls;
  RecordHead head;
  while (cursor.Next(&head)) {
    PollRecord poll{head.clock_index, head.tone_ticks, {}};
    for (uint64_t i = 0; i < head.events; ++i) poll.events.push_back(cursor.NextEvent());
    polls.push_back(poll);
  }
  return polls;
}

class LivePollTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(writer.Open(dir.In("live.zaprec"), {true, 1000}), "");
    StartPc(host);
    SetScreenMode(ScreenMode::Mode320x200);
  }

  TempDir dir;
  RecordingWriter writer;
  TestHost host{&writer};
};

// One poll takes the clock's step, the tone ticks the timer ran, one stroke and the end; the
// poll is written whole before the close among its events ends the program.
TEST_F(LivePollTest, APollIsWrittenWholeBeforeItIsApplied) {
  Tones().Enqueue({1193, 1000});
  host.nanos = ClockIndexStart(1002) + 7;
  host.ticks_due = 3;
  host.arrived = {Key('a'), Key('b')};
  host.close = true;
  try {
    host.Poll();
    ADD_FAILURE() << "the close did not end the program";
  } catch (const ProgramEnd& end) {
    EXPECT_EQ(end.status, kExitNormal);
  }
  writer.Close();
  EXPECT_EQ(host.LocalNanos(), ClockIndexStart(1002));
  Keystroke key;
  ASSERT_TRUE(Keyboard().Take(&key)) << "the stroke was not applied before the close";
  EXPECT_EQ(key.character, 'a');
  EXPECT_FALSE(Keyboard().Take(&key)) << "more than one stroke in one poll";
  const std::vector<PollRecord> polls = ReadPolls(dir.In("live.zaprec"));
  ASSERT_EQ(polls.size(), 1u);
  EXPECT_EQ(polls[0].clock_index, 1002);
  EXPECT_EQ(polls[0].tone_ticks, 3);
  EXPECT_EQ(polls[0].events,
            (std::vector<HostEvent>{HostEvent::Key({'a', 0}), HostEvent::Close()}));
}

// Ticks that find the timer stopped run nothing and are not written: a replay could not run
// them either.
TEST_F(LivePollTest, TicksWithTheTimerStoppedAreNotWritten) {
  Tones().Silence();
  host.ticks_due = 4;
  host.Poll();
  writer.Close();
  for (const PollRecord& poll : ReadPolls(dir.In("live.zaprec"))) EXPECT_EQ(poll.tone_ticks, 0);
}

// After a change the game sees it only as it goes on, so a run of polls does not rest; then
// they rest again, but never while a burst's input still waits.
TEST_F(LivePollTest, PollsAfterAChangeAndWaitingInputDoNotRest) {
  host.arrived = {Key('x')};
  host.Poll();  // rests, then takes the key that came: a change
  host.rests = 0;
  for (int i = 0; i < kPollsAfterChange; ++i) host.Poll();
  EXPECT_EQ(host.rests, 0);
  host.Poll();
  EXPECT_EQ(host.rests, 1);
  host.strokes.Add(Key('y'));
  host.strokes.Add(Key('z'));
  host.rests = 0;
  for (int i = 0; i < 3 * kPollsAfterChange; ++i) host.Poll();
  EXPECT_EQ(Keyboard().Count(), 3);
  EXPECT_EQ(host.rests, 3 * kPollsAfterChange - (kPollsAfterChange + 2));
}

PlacedInput Motion(double x) {
  return PlacedInput::At(HostEvent{}, x, 10, WindowBox{0, 0, 320, 200});
}

// Pointer motion taken in at rest: the polls rest again once a changed screen was shown and a
// later poll finds nothing more to show. Motion taken in while an earlier change is still being
// served waits for all of it.
TEST_F(LivePollTest, MotionAtRestRestsOnceItIsDrawn) {
  const struct {
    const char* what;
    bool at_rest;
    std::vector<bool> shown;  // whether each poll after the motion showed a changed screen
    int polls_before_rest;
  } cases[] = {
      {"drawn at the next poll", true, {true, false}, 1},
      {"drawn two polls on", true, {false, false, true, false}, 3},
      {"never drawn", true, {}, kPollsAfterChange},
      {"while a change is served", false, {true, false}, kPollsAfterChange},
  };
  for (const auto& c : cases) {
    for (int i = 0; i <= kPollsAfterChange; ++i) host.step.MayRest(), host.step.TakeIn();
    if (!c.at_rest) {
      host.nanos += ClockIndexStart(1) - ClockIndexStart(0);  // a clock step: a change
      host.step.MayRest();
      host.step.TakeIn();
    }
    host.arrived = {Motion(c.at_rest ? 100 : 200)};
    host.step.MayRest();
    host.step.TakeIn();
    int polls = 0;
    for (; polls < 2 * kPollsAfterChange; ++polls) {
      const bool shown = polls < static_cast<int>(c.shown.size()) && c.shown[polls];
      if (host.step.MayRest(shown)) break;
      host.step.TakeIn();
    }
    EXPECT_EQ(polls, c.polls_before_rest) << c.what;
    host.arrived = {Motion(300)};  // moved away, for the next case
    host.step.MayRest();
    host.step.TakeIn();
  }
}

}  // namespace
