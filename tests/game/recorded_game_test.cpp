// A whole run recorded on the simulated host and played back from the recording alone: the same
// screens, tones, record file and exit status, poll for poll, every time it is played.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/flow/game.h"
#include "game/shared/game_state.h"
#include "hosts/replay/recording.h"
#include "hosts/replay/replay_host.h"
#include "status/exit_status.h"
#include "tests/support/game/play_support.h"
#include "tests/support/record_bytes.h"
#include "tests/support/temp_dir.h"

namespace {

class RecordedGameTest : public play::PlayTest {};

// What a run left behind: how it ended, the last screen, the record file, the tones by poll.
struct RunResult {
  int status = -1;
  play::Pixels screen;
  std::vector<uint8_t> record;
  std::vector<ReplayHost::StartedTone> tones;
  bool operator==(const RunResult&) const = default;
};

// Presses through the host, as a player's press arrives: applied and recorded at the next poll.
void PressThroughHost(SimHost& host, int x, int y) {
  const int64_t now = host.Elapsed();
  host.EventAt(now, HostEvent::Pointer(x, y));
  host.EventAt(now, HostEvent::Button(0, true));
  host.EventAt(now + 100'000, HostEvent::Button(0, false));
}

RunResult Replay(const Recording& recording) {
  const TempDir dir(TempDir::kMakeCurrent);
  EXPECT_TRUE(play::WriteTestPictures());
  ReplayHost host(recording);
  RunResult result;
  result.status = RunZaphive(host);
  result.screen = play::Snapshot();
  result.record = ReadFileBytes("BEEHIGH.SCR");
  result.tones = host.TonesStarted();
  EXPECT_FALSE(host.RanOut());
  EXPECT_EQ(host.Divergences(), 0);
  return result;
}

TEST_F(RecordedGameTest, PlaysBackExactlyEveryTime) {
  const TempDir aside;
  const std::string path = aside.In("run.zaprec");
  RecordingWriter writer;
  ASSERT_EQ(writer.Open(path, {false, ClockIndex(host.LocalNanos())}), "");
  host.RecordTo(&writer);
  const int64_t first_poll = host.polls;

  // Two games: a kill in the first, then the man; a name; "y"; the man at once; Escape.
  play::GameWatcher watcher(host);
  int games = 0;
  bool game_starting = true;
  watcher.on_move = [&](const play::Event& e) {
    if (game_starting && e.group == 0 && e.index_in_group == 0) {
      game_starting = false;
      ++games;
      if (games == 1)
        PressThroughHost(host, 2 * (static_cast<int>(BeeX[e.bee]) + 7),
                         static_cast<int>(BeeY[e.bee]) + 7);
    }
    if (e.group == 1 && e.index_in_group == 0 && !game_starting) {
      PressThroughHost(host, 330, 160);
      game_starting = true;
      const int64_t now = host.Elapsed();
      if (games == 1) {
        host.TypeAt(now + SimHost::Seconds(6), "Rec\r");
        host.KeyAt(now + SimHost::Seconds(9), 'y');
      } else {
        host.KeyAt(now + SimHost::Seconds(6), 0x1b);
      }
    }
  };
  host.KeyAt(SimHost::Seconds(1), ' ');  // ends the title; a leading space is no part of a name

  RunResult live;
  live.status = RunZaphive(host);
  host.RecordTo(nullptr);
  writer.Close();
  live.screen = play::Snapshot();
  live.record = ReadFileBytes("BEEHIGH.SCR");
  for (const SimHost::PlayedTone& t : host.TonesPlayed()) {
    live.tones.push_back({t.poll - first_poll, t.divisor, t.length});
  }
  ASSERT_EQ(games, 2);
  ASSERT_EQ(live.record, RecordBytes("Rec", 1));
  ASSERT_GT(live.tones.size(), 4u);

  Recording recording;
  ASSERT_EQ(ReadRecording(path, &recording), "");
  const RunResult first = Replay(recording);
  EXPECT_EQ(first.status, live.status);
  EXPECT_EQ(play::Difference(live.screen, first.screen), "");
  EXPECT_EQ(first.record, live.record);
  EXPECT_EQ(first.tones, live.tones);
  EXPECT_EQ(Replay(recording), first) << "a second playing differs from the first";
}

// A recording that stops before the game does ends the playing with its own status, and what
// the game had written by then stays.
TEST_F(RecordedGameTest, ARecordingThatStopsEarlyEndsThePlaying) {
  const TempDir aside;
  const int64_t start = ClockIndex(host.LocalNanos());
  {
    RecordingWriter writer;
    ASSERT_EQ(writer.Open(aside.In("short.zaprec"), {false, start}), "");
    writer.Poll({start + 1, 0, {}});
  }
  Recording recording;
  ASSERT_EQ(ReadRecording(aside.In("short.zaprec"), &recording), "");
  const TempDir dir(TempDir::kMakeCurrent);
  ASSERT_TRUE(play::WriteTestPictures());
  ReplayHost replay(recording);
  EXPECT_EQ(RunZaphive(replay), kExitRecordingEnded);
  EXPECT_TRUE(replay.RanOut());
}

}  // namespace
