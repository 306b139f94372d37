// A recording whose last record was cut (its writer died in the middle of a write) plays every
// whole record before the cut, poll for poll, and then ends with the status of a recording that
// ended before the game did, saying where it was cut.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "game/flow/game.h"
#include "hosts/replay/recording.h"
#include "hosts/replay/replay_host.h"
#include "hosts/replay/run_replay.h"
#include "hosts/sim/sim_host.h"
#include "status/exit_status.h"
#include "tests/support/decoded_records.h"
#include "tests/support/play_pictures.h"
#include "tests/support/temp_dir.h"

namespace {

// Twenty seconds of a game: the title cut short, a few moves, then the window closed.
std::vector<uint8_t> RecordedGame() {
  const TempDir played(TempDir::kMakeCurrent);
  EXPECT_TRUE(play::WriteTestPictures());
  SimHost host;
  RecordingWriter writer;
  EXPECT_EQ(writer.Open(played.In("game.zaprec"), {false, ClockIndex(host.LocalNanos())}), "");
  host.RecordTo(&writer);
  host.KeyAt(SimHost::Seconds(1), ' ');
  for (int i = 0; i < 20; ++i) host.MouseMoveAt(SimHost::Seconds(5 + 0.5 * i), 20 * i, 7 * i);
  host.CloseAt(SimHost::Seconds(20));
  EXPECT_EQ(RunZaphive(host), 0);
  writer.Close();
  return ReadFileBytes(played.In("game.zaprec"));
}

// The polls the game can take from the whole records: each record's idle ones and its own.
int64_t WholePolls(const Recording& recording) {
  int64_t polls = 0;
  for (const DecodedRecord& record : DecodeRecords(recording)) {
    polls += static_cast<int64_t>(record.head.idle) + 1;
  }
  return polls;
}

TEST(CutRecording, PlaysUpToItsLastWholeRecordAndEndsAsARecordingThatEndedEarly) {
  const std::vector<uint8_t> bytes = RecordedGame();
  ASSERT_GT(bytes.size(), 1000u);
  Recording whole;
  ASSERT_EQ(ParseRecording(bytes.data(), bytes.size(), &whole), "");
  int cuts = 0;
  // Every fifth byte of the first half: a cut inside a record is a cut record.
  for (size_t keep = whole.records_begin; keep < bytes.size() / 2; keep += 5) {
    Recording recording;
    ASSERT_EQ(ParseRecording(bytes.data(), keep, &recording), "") << keep;
    if (recording.cut.empty()) continue;
    ++cuts;
    SCOPED_TRACE(recording.cut);
    const TempDir dir(TempDir::kMakeCurrent);
    ASSERT_TRUE(play::WriteTestPictures());
    ReplayHost host(recording);
    EXPECT_EQ(RunZaphive(host), kExitRecordingEnded);
    EXPECT_TRUE(host.RanOut());
    EXPECT_EQ(host.Polls(), WholePolls(recording) + 1) << "every whole record was played";
    EXPECT_EQ(host.EndNote(), "the recording ended before the game did: it was " + recording.cut);
  }
  EXPECT_GT(cuts, 50);
}

TEST(CutRecording, TheHeadlessReplaySaysWhereItWasCut) {
  const std::vector<uint8_t> bytes = RecordedGame();
  const TempDir dir(TempDir::kMakeCurrent);
  ASSERT_TRUE(play::WriteTestPictures());
  // Cut inside the record after the 200th whole one.
  Recording upto;
  ASSERT_EQ(ParseRecording(bytes.data(), bytes.size(), &upto), "");
  size_t keep = upto.records_begin;
  for (; keep < bytes.size(); ++keep) {
    ASSERT_EQ(ParseRecording(bytes.data(), keep, &upto), "");
    if (upto.cut == "cut off in record 201") break;
  }
  ASSERT_LT(keep, bytes.size());
  ASSERT_TRUE(
      WriteFileBytes("cut.zaprec", std::vector<uint8_t>(bytes.begin(), bytes.begin() + keep)));
  testing::internal::CaptureStderr();
  testing::internal::CaptureStdout();
  const int status = RunReplayHeadless(RunZaphive, "cut.zaprec");
  const std::string out = testing::internal::GetCapturedStdout();
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(status, kExitRecordingEnded);
  EXPECT_EQ(err,
            "zaphive: cut.zaprec: the recording ended before the game did: it was cut off in "
            "record 201\n");
  EXPECT_TRUE(out.starts_with("replayed ")) << out;
  EXPECT_GT(std::atof(out.c_str() + 9), 5.0) << "the game played up to the cut: " << out;
}

}  // namespace
