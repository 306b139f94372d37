// The recording format: what the writer writes the reader reads back exactly, and whatever is
// not a whole recording is refused with one line naming the problem.
#include "hosts/replay/recording.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <string>
#include <tuple>
#include <vector>

#include "pc/pit_timer.h"
#include "tests/support/decoded_records.h"
#include "tests/support/far_clock_recording.h"
#include "tests/support/recording_bytes.h"
#include "tests/support/temp_dir.h"

namespace {

// A recording's records decoded whole: the idle polls before each, and each poll.
struct Decoded {
  std::vector<uint64_t> idle_before;
  std::vector<PollRecord> polls;
};

Decoded Decode(const Recording& recording) {
  Decoded decoded;
  for (const DecodedRecord& record : DecodeRecords(recording)) {
    decoded.idle_before.push_back(record.head.idle);
    decoded.polls.push_back({record.head.clock_index, record.head.tone_ticks, record.events});
  }
  return decoded;
}

std::vector<PollRecord> SamplePolls(int64_t start) {
  std::vector<PollRecord> polls(6);
  polls[0] = {start, 0, {}};      // nothing: an idle poll
  polls[1] = {start + 1, 0, {}};  // the clock moved
  polls[2] = {start + 1, 3, {HostEvent::Pointer(639, 199), HostEvent::Button(0, true)}};
  polls[3] = {start + 1,
              0,
              {HostEvent::Button(0, false), HostEvent::Button(1, true), HostEvent::Button(1, false),
               HostEvent::Pointer(-20, 400)}};
  polls[4] = {
      start + 90, 7, {HostEvent::KeyDown(), HostEvent::Key({0xE1, 0}), HostEvent::Key({0, 0x3B})}};
  polls[5] = {start + 90, 0, {HostEvent::Close()}};
  // A flood of keys in one poll: more events than the shape byte counts.
  for (int i = 0; i < 100; ++i) polls[4].events.push_back(HostEvent::Key({'a', 0}));
  return polls;
}

TEST(Recording, WhatIsWrittenIsReadBack) {
  const TempDir dir;
  const std::string path = dir.In("game.zaprec");
  const int64_t start = ClockIndex(int64_t{23} * 3600 * kNanosPerSecond);
  const std::vector<PollRecord> polls = SamplePolls(start);
  {
    RecordingWriter writer;
    ASSERT_EQ(writer.Open(path, {true, start}), "");
    for (const PollRecord& p : polls) writer.Poll(p);
    writer.Poll({start + 90, 0, {}});  // idle polls after the last change are kept too
    writer.Poll({start + 90, 0, {}});
  }
  Recording recording;
  ASSERT_EQ(ReadRecording(path, &recording), "");
  EXPECT_EQ(recording.cut, "");
  EXPECT_EQ(recording.records_end, recording.bytes.size());
  const Decoded read = Decode(recording);
  EXPECT_TRUE(recording.header.interactive);
  EXPECT_EQ(recording.header.start_clock_index, start);
  // The idle first poll is no record of its own; the two idle ones at the end are one empty
  // record after one that brought nothing.
  ASSERT_EQ(read.polls.size(), polls.size());
  EXPECT_EQ(read.idle_before, (std::vector<uint64_t>{1, 0, 0, 0, 0, 1}));
  for (size_t i = 1; i < polls.size(); ++i) {
    EXPECT_EQ(read.polls[i - 1].clock_index, polls[i].clock_index) << i;
    EXPECT_EQ(read.polls[i - 1].tone_ticks, polls[i].tone_ticks) << i;
    EXPECT_EQ(read.polls[i - 1].events, polls[i].events) << i;
  }
  EXPECT_TRUE(read.polls.back().events.empty());
}

// Bytes of a small valid recording, header and two records.
std::vector<uint8_t> ValidBytes() {
  std::vector<uint8_t> b = RecordingHeaderBytes(5);  // not interactive, start index 5
  b.insert(b.end(), {0x00, 0x02, 0x03});             // the clock moves three steps
  b.insert(b.end(), {0x03, 0x08 | 0x04 | 0x01, 0x02, 0x06, 'x', 0x00});  // a step, 2 ticks, a key
  return b;
}

struct RefusalCase {
  const char* name;
  std::vector<uint8_t> bytes;
  const char* problem;
};

std::vector<uint8_t> With(std::vector<uint8_t> b, size_t at, uint8_t value) {
  b[at] = value;
  return b;
}
std::vector<uint8_t> Cut(std::vector<uint8_t> b, size_t keep) {
  b.resize(keep);
  return b;
}

class RecordingRefusal : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(RecordingRefusal, NamesTheProblem) {
  const RefusalCase& c = GetParam();
  Recording read;
  EXPECT_EQ(ParseRecording(c.bytes.data(), c.bytes.size(), &read), c.problem);
  const TempDir dir;
  ASSERT_TRUE(WriteFileBytes(dir.In("r"), c.bytes));
  EXPECT_EQ(ReadRecording(dir.In("r"), &read), c.problem) << "read from a file";
}

const std::vector<uint8_t> kValid = ValidBytes();

INSTANTIATE_TEST_SUITE_P(
    Files, RecordingRefusal,
    ::testing::Values(
        RefusalCase{"Empty", {}, "not a recording"},
        RefusalCase{"WrongMagic", With(kValid, 0, 'z'), "not a recording"},
        RefusalCase{
            "APngFile", {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0}, "not a recording"},
        RefusalCase{"UnknownVersion", With(kValid, 8, 3),
                    "a recording of version 3, which this program cannot play"},
        RefusalCase{"CutInTheHeader", Cut(kValid, 9), "cut off in its header"},
        RefusalCase{"UnknownFlags", With(kValid, 9, 0x80), "damaged in its header"},
        RefusalCase{"UnknownEventKind", With(kValid, kValid.size() - 3, 0x7F),
                    "damaged in record 2"},
        RefusalCase{"OneStepSaidAsMore", With(kValid, 13, 0x01), "damaged in record 1"},
        RefusalCase{"OneStepAndMore", With(kValid, 12, 0x03), "damaged in record 1"},
        RefusalCase{"OverlongVarint",
                    [] {
                      std::vector<uint8_t> b = Cut(ValidBytes(), 11);
                      b.insert(b.end(), 10, 0xFF);
                      return b;
                    }(),
                    "damaged in record 1"}),
    [](const auto& info) { return std::string(info.param.name); });

// A recording stopped between records is a game cut short, still playable up to there.
TEST(Recording, AFileCutBetweenRecordsIsValid) {
  Recording read;
  const std::vector<uint8_t> b = Cut(kValid, 14);
  ASSERT_EQ(ParseRecording(b.data(), b.size(), &read), "");
  EXPECT_EQ(read.cut, "");
  const Decoded decoded = Decode(read);
  ASSERT_EQ(decoded.polls.size(), 1u);
  EXPECT_EQ(decoded.polls[0].clock_index, 8);
}

// One stopped inside its last record, as a writer that died in a write leaves it, plays its
// whole records and says where it was cut: at every byte of the last record.
TEST(Recording, AFileCutInsideItsLastRecordPlaysTheWholeOnesBeforeIt) {
  for (size_t keep = 15; keep < kValid.size(); ++keep) {
    SCOPED_TRACE(keep);
    Recording read;
    const std::vector<uint8_t> b = Cut(kValid, keep);
    ASSERT_EQ(ParseRecording(b.data(), b.size(), &read), "");
    EXPECT_EQ(read.cut, "cut off in record 2");
    EXPECT_EQ(read.records_end, 14u);
    const Decoded decoded = Decode(read);
    ASSERT_EQ(decoded.polls.size(), 1u);
    EXPECT_EQ(decoded.polls[0].clock_index, 8);
  }
}

// The clock's arithmetic holds an index up to kMaxClockIndex: a start or a move past it is
// damage, not a clock any host read (2^38 steps, the 16 bytes of this header, overflowed it).
TEST(Recording, AClockPastWhatTheClockArithmeticHoldsIsDamage) {
  const std::vector<uint8_t>& far = kFarClockRecording;
  EXPECT_EQ(far, RecordingHeaderBytes(uint64_t{1} << 38));
  Recording read;
  EXPECT_EQ(ParseRecording(far.data(), far.size(), &read), "damaged in its header");
  const auto recording = [&](uint64_t start, uint64_t steps) {
    std::vector<uint8_t> b = RecordingHeaderBytes(start);
    b.insert(b.end(), {0x00, 0x02});
    AppendVarint(&b, steps);
    return b;
  };
  const uint64_t last = static_cast<uint64_t>(kMaxClockIndex);
  for (const auto& [start, steps, problem] :
       std::vector<std::tuple<uint64_t, uint64_t, std::string>>{
           {last, 2, "damaged in record 1"},
           {last - 2, 2, ""},
           {last - 1, 2, "damaged in record 1"},
           {last + 1, 2, "damaged in its header"},
           {0, kMaxStepsPerRecord, ""},
           // Past an hour at one poll, before the clock's arithmetic would fail.
           {0, kMaxStepsPerRecord + 1, "damaged in record 1"},
           {0, last, "damaged in record 1"},
       }) {
    const std::vector<uint8_t> b = recording(start, steps);
    EXPECT_EQ(ParseRecording(b.data(), b.size(), &read), problem) << start << " + " << steps;
  }
  // At the last index the clock still reads as a time of day.
  EXPECT_GT(ClockIndexStart(kMaxClockIndex), ClockIndexStart(kMaxClockIndex - 1));
}

TEST(Recording, OnlyARegularFileIsRead) {
  const TempDir dir;
  Recording read;
  const std::string fifo = dir.In("fifo");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_EQ(ReadRecording(fifo, &read), "not a regular file") << "a FIFO must not block";
  EXPECT_EQ(ReadRecording("/dev/zero", &read), "not a regular file");
  EXPECT_EQ(ReadRecording(dir.In("missing"), &read), "No such file or directory");
  const std::string socket_path = dir.In("socket");
  const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  socket_path.copy(address.sun_path, sizeof address.sun_path - 1);
  ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  EXPECT_EQ(ReadRecording(socket_path, &read), "not a regular file");
  close(fd);
}

}  // namespace
