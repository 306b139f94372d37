// The recording writer meets a failing file: a size limit or a full device stops the recording
// with the cause told once, the file is cut back to its last whole record so it reads whole,
// and the game's later polls cost nothing. The file's owner hears once the first part is in.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "hosts/replay/recording.h"
#include "pc/pit_timer.h"
#include "tests/support/child_run.h"
#include "tests/support/decoded_records.h"
#include "tests/support/temp_dir.h"

namespace {

// A poll of a busy game: the clock moved one step and the pointer with it.
PollRecord BusyPoll(int64_t index, int i) {
  return {index, 0, {HostEvent::Pointer(i % 640, i % 200), HostEvent::Button(0, i % 2 == 0)}};
}

// The records of a recording, counted.
int64_t Records(const Recording& recording) {
  return static_cast<int64_t>(DecodeRecords(recording).size());
}

TEST(RecordingWriter, ASizeLimitStopsTheRecordingOnAWholeRecordAndSaysSoOnce) {
  for (const rlim_t limit : {rlim_t{11}, rlim_t{5000}, rlim_t{70000}}) {
    SCOPED_TRACE(limit);
    const TempDir dir;
    const std::string path = dir.In("game.zaprec");
    const ChildResult run = RunInChild([&] {
      std::signal(SIGXFSZ, SIG_IGN);
      const rlimit lim = {limit, limit};
      if (setrlimit(RLIMIT_FSIZE, &lim) != 0) return 96;
      RecordingWriter writer;
      int reports = 0;
      writer.OnFailure([&](const std::string& cause) {
        ++reports;
        std::printf("%s", cause.c_str());
      });
      if (writer.Open(path, {false, 5}) != "") return 97;
      int polls = 0;
      for (; polls < 200000 && writer.IsOpen(); ++polls) writer.Poll(BusyPoll(6 + polls, polls));
      for (int i = 0; i < 1000; ++i) writer.Poll(BusyPoll(6 + polls + i, i));  // costs nothing
      writer.Close();
      return reports;
    });
    EXPECT_EQ(run.Ending(), "1") << "told exactly once";
    EXPECT_EQ(run.out, "File too large");
    const std::vector<uint8_t> bytes = ReadFileBytes(path);
    EXPECT_LE(bytes.size(), limit);
    EXPECT_GT(bytes.size() + 64, limit) << "no more was dropped than the record the limit cut";
    Recording read;
    ASSERT_EQ(ParseRecording(bytes.data(), bytes.size(), &read), "");
    EXPECT_EQ(read.cut, "") << "the file ends on a whole record";
    EXPECT_EQ(read.header.start_clock_index, 5);
    if (limit > 11) {
      EXPECT_GT(Records(read), 100);
    }
  }
}

TEST(RecordingWriter, AFullDeviceStopsTheRecordingWithItsCause) {
  RecordingWriter writer;
  std::vector<std::string> told;
  writer.OnFailure([&](const std::string& cause) { told.push_back(cause); });
  writer.Start(open("/dev/full", O_WRONLY | O_CLOEXEC), {false, 0});
  for (int i = 0; i < 100; ++i) writer.Poll(BusyPoll(1 + i, i));
  writer.Close();
  EXPECT_EQ(told, std::vector<std::string>{"No space left on device"});
  EXPECT_EQ(writer.Failure(), "No space left on device");
  EXPECT_FALSE(writer.IsOpen());

  // A file that could not be opened at all is a failure told as well, not a silent nothing.
  told.clear();
  writer.Start(-1, {false, 0});
  EXPECT_EQ(told, std::vector<std::string>{"Bad file descriptor"});
  EXPECT_FALSE(writer.Failure().empty());
}

TEST(RecordingWriter, TheOwnerHearsOnceWhenTheFirstPartIsInAndMayStopIt) {
  const TempDir dir;
  int settled = 0;
  {
    RecordingWriter writer;
    writer.Start(open(dir.In("a").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644), {false, 0}, [&] {
      ++settled;
      return std::string();
    });
    EXPECT_EQ(settled, 0) << "the header alone is no part";
    EXPECT_TRUE(ReadFileBytes(dir.In("a")).empty());
    for (int i = 0; i < 60; ++i) writer.Poll(BusyPoll(1 + i, i));
    EXPECT_EQ(settled, 1) << "18 clock steps make a part";
    EXPECT_FALSE(ReadFileBytes(dir.In("a")).empty());
  }
  EXPECT_EQ(settled, 1);

  RecordingWriter writer;
  std::string told;
  writer.OnFailure([&](const std::string& cause) { told = cause; });
  writer.Start(open(dir.In("b").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644), {false, 0},
               [] { return std::string("Permission denied"); });
  writer.Close();
  EXPECT_EQ(told, "Permission denied");
  EXPECT_FALSE(writer.IsOpen());
}

}  // namespace
