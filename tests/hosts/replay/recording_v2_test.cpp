// Version 2 of the recording format: the record file a game started from in its header, read
// back as written, put back by a replay; and the bounds a reader holds every recording to.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "hosts/replay/recording.h"
#include "hosts/replay/starting_record.h"
#include "tests/support/recording_bytes.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// The bytes a header starts with, before its version byte. The tests append the rest by hand, so
// the layout is checked against literal bytes and not against the encoder itself.
std::vector<uint8_t> Magic() {
  std::vector<uint8_t> bytes;
  bytes.reserve(256);
  for (const char c : kRecordingMagic) bytes.push_back(static_cast<uint8_t>(c));
  return bytes;
}

// Each record goes through a whole file and must come back from both readers, the one of the whole
// recording and the one of the header alone.
TEST(RecordingV2, TheHeaderHoldsTheStartingRecordAndReadsBack) {
  const TempDir dir;
  // The edges of a starting record: no file, a file of no bytes, bytes with a zero among them, and
  // the longest one allowed. The first two hold the same empty bytes and differ only in whether
  // the file existed.
  for (const StartingRecord& record :
       {StartingRecord{false, {}}, StartingRecord{true, {}}, StartingRecord{true, {'A', 0, 9}},
        StartingRecord{true, std::vector<uint8_t>(kMaxStartingRecordBytes, 7)}}) {
    SCOPED_TRACE(record.bytes.size());
    RecordingWriter writer;
    ASSERT_EQ(writer.Open(dir.In("r.zaprec"), {true, 40, record}), "");
    writer.Poll({41, 0, {HostEvent::Close()}});
    // The writer holds bytes back until a part is full, so the file must be closed before it is
    // read.
    writer.Close();
    Recording read;
    ASSERT_EQ(ReadRecording(dir.In("r.zaprec"), &read), "");
    // A game that started without a record file still has a value here, one that says so. An empty
    // optional is left for version 1, which cannot tell.
    ASSERT_TRUE(read.header.start_record.has_value());
    EXPECT_EQ(*read.header.start_record, record);
    EXPECT_TRUE(read.header.interactive);
    EXPECT_EQ(read.header.start_clock_index, 40);
    RecordingHeader peeked;
    ASSERT_EQ(ReadRecordingHeader(dir.In("r.zaprec"), &peeked), "");
    EXPECT_EQ(peeked.start_record, read.header.start_record);
  }
}

TEST(RecordingV2, TheHeaderIsLaidOutByteByByte) {
  std::vector<uint8_t> expected = Magic();
  // Version 2, then flags 0x01 (interactive) and 0x02 (a record file existed), then the start
  // clock as a varint: 133 = 5 + 1 * 128, so 0x85 (5 with the continuation bit) and 0x01. The
  // record's length, 3, and its bytes come last.
  expected.insert(expected.end(), {2, 0x03, 0x85, 0x01, 3, 'a', 'b', 'c'});
  EXPECT_EQ(EncodeRecordingHeader({true, 133, StartingRecord{true, {'a', 'b', 'c'}}}), expected);
  expected = Magic();
  // With no record file, flag 0x02 is clear and no length follows the start clock.
  expected.insert(expected.end(), {2, 0x00, 0x05});
  EXPECT_EQ(EncodeRecordingHeader({false, 5, StartingRecord{}}), expected);
  // Without a starting record it is the first version's header, byte for byte.
  EXPECT_EQ(EncodeRecordingHeader({false, 5}), RecordingHeaderBytes(5));
}

// The magic with the given bytes after it, from the version byte on. Nothing is checked, so a case
// can spell out a malformed header, or one of version 1.
std::vector<uint8_t> Header2(std::vector<uint8_t> rest) {
  std::vector<uint8_t> bytes = Magic();
  bytes.insert(bytes.end(), rest.begin(), rest.end());
  return bytes;
}

// The given bytes followed by the same encoded record a number of times, with no check that the
// result is valid.
std::vector<uint8_t> Records(std::vector<uint8_t> bytes, const std::vector<uint8_t>& record,
                             uint64_t times) {
  for (uint64_t i = 0; i < times; ++i) bytes.insert(bytes.end(), record.begin(), record.end());
  return bytes;
}

// Idle polls and one step, so many polls from one move of the clock to the next in all.
std::vector<uint8_t> PollsToAStep(uint64_t polls) {
  std::vector<uint8_t> bytes = RecordingHeaderBytes(0);
  // The idle count leaves out the record's own poll, which moves the clock, hence one less: for 10
  // polls it writes 9.
  AppendVarint(&bytes, polls - 1);
  bytes.push_back(0x01);
  return bytes;
}

// A recording and what the parser must say of it, where an empty problem means that it is
// accepted.
struct BoundCase {
  const char* name;
  std::vector<uint8_t> bytes;
  const char* problem;
};

class RecordingBound : public ::testing::TestWithParam<BoundCase> {};

TEST_P(RecordingBound, IsHeld) {
  const BoundCase& c = GetParam();
  Recording read;
  EXPECT_EQ(ParseRecording(c.bytes.data(), c.bytes.size(), &read), c.problem);
}

// Limits come in pairs, the last value allowed and the first refused. A record is an idle count, a
// shape byte, then what the shape announces. 0x80 0x80 0x04 is 4 * 16384 = 65536 steps, and 0x81
// makes it 65537. 0xFF 0x3F is 8191 idle polls, so each such record makes 8192 polls, and only the
// second passes the cap. 0xF8 says the event count follows as a varint, which a count of 1 may not
// use. A record length of 129 (0x81 0x01) is refused before its missing bytes are noticed, so it
// is damage and not a cut.
INSTANTIATE_TEST_SUITE_P(
    Bounds, RecordingBound,
    ::testing::Values(
        BoundCase{"PollsUpToTheCap", PollsToAStep(kMaxPollsPerClockStep), ""},
        BoundCase{"OnePollPastTheCap", PollsToAStep(kMaxPollsPerClockStep + 1),
                  "damaged in record 1"},
        // Records that bring events but move no clock count towards the same cap.
        BoundCase{"EventsWithoutAStep",
                  Records(RecordingHeaderBytes(0), {0xFF, 0x3F, 0x08, 0x05}, 2),
                  "damaged in record 2"},
        BoundCase{"TheIdleBomb",
                  Records(RecordingHeaderBytes(0), {0x80, 0x80, 0x80, 0x08, 0x01}, 200),
                  "damaged in record 1"},
        BoundCase{"AnHourAtOnePoll",
                  Records(RecordingHeaderBytes(0), {0x00, 0x02, 0x80, 0x80, 0x04}, 1), ""},
        BoundCase{"MoreThanAnHourAtOnePoll",
                  Records(RecordingHeaderBytes(0), {0x00, 0x02, 0x81, 0x80, 0x04}, 1),
                  "damaged in record 1"},
        BoundCase{"TheTicksOfAnHourAtOnePoll",
                  Records(RecordingHeaderBytes(0), {0x00, 0x04, 0xA0, 0x80, 0x80, 0x01}, 1), ""},
        BoundCase{"MoreTicksThanAnHourHolds",
                  Records(RecordingHeaderBytes(0), {0x00, 0x04, 0xA1, 0x80, 0x80, 0x01}, 1),
                  "damaged in record 1"},
        BoundCase{"AVarintLongerThanItsValue",
                  Records(RecordingHeaderBytes(0), {0x81, 0x00, 0x01}, 1), "damaged in record 1"},
        BoundCase{"AStartClockLongerThanItsValue", Header2({1, 0, 0x80, 0x00}),
                  "damaged in its header"},
        BoundCase{"ACountOfEventsOutOfTheShape",
                  Records(RecordingHeaderBytes(0), {0x00, 0xF8, 0x01, 0x05}, 1),
                  "damaged in record 1"},
        BoundCase{"AnEmptyRecordBeforeTheLast",
                  Records(RecordingHeaderBytes(0), {0x00, 0x00, 0x00, 0x01}, 1),
                  "damaged in record 2"},
        BoundCase{"AnEmptyRecordLast",
                  Records(RecordingHeaderBytes(0), {0x00, 0x01, 0x04, 0x00}, 1), ""},
        BoundCase{"ARecordFileFlagInVersion1", Header2({1, 0x02, 0}), "damaged in its header"},
        BoundCase{"ARecordFileLongerThanTheBound", Header2({2, 0x02, 0, 0x81, 0x01}),
                  "damaged in its header"},
        BoundCase{"ARecordFileCutShort", Header2({2, 0x02, 0, 18, 'a'}), "cut off in its header"},
        BoundCase{"UnknownFlagsOfVersion2", Header2({2, 0x04, 0}), "damaged in its header"}),
    [](const auto& info) { return std::string(info.param.name); });

// The canonical form: the latest version's header, the whole records, nothing of a cut one.
TEST(RecordingV2, TheCanonicalFormIsTheSameForTheSameGame) {
  // Three idle polls, then a shape byte of one step (0x01) and one event (0x08), then the event's
  // kind.
  const std::vector<uint8_t> v1 = Records(RecordingHeaderBytes(7), {0x03, 0x09, 0x07}, 1);
  // Version 1 says nothing of a record file, and its canonical form is that of a game that started
  // without one.
  std::vector<uint8_t> v2 = EncodeRecordingHeader({false, 7, StartingRecord{}});
  v2.insert(v2.end(), {0x03, 0x09, 0x07});
  std::vector<uint8_t> cut = v2;
  // An idle count with no shape byte after it: a second record cut inside, which the canonical
  // form must drop.
  cut.push_back(0x05);
  Recording a, b, c;
  ASSERT_EQ(ParseRecording(v1.data(), v1.size(), &a), "");
  ASSERT_EQ(ParseRecording(v2.data(), v2.size(), &b), "");
  ASSERT_EQ(ParseRecording(cut.data(), cut.size(), &c), "");
  EXPECT_EQ(CanonicalRecording(a), v2);
  EXPECT_EQ(CanonicalRecording(b), v2);
  EXPECT_EQ(CanonicalRecording(c), v2);
  const std::vector<uint8_t> other = EncodeRecordingHeader({false, 7, StartingRecord{true, {}}});
  Recording d;
  ASSERT_EQ(ParseRecording(other.data(), other.size(), &d), "");
  EXPECT_NE(CanonicalRecording(d), v2) << "a game that started from an empty record file";
}

// A replay makes the folder's record what the game started from, in any case of its name.
TEST(StartingRecord, ASeedReplacesWhateverRecordTheFolderHeld) {
  // A starting record to seed and the names the folder must hold afterwards. No value at all
  // stands for a version 1 recording, which leaves the folder's own record alone.
  struct Case {
    const char* name;
    std::optional<StartingRecord> record;
    std::vector<std::string> after;
  };
  const std::vector<Case> cases = {
      {"none", StartingRecord{}, {"AIM.TNT"}},
      {"bytes", StartingRecord{true, {'Z', 1}}, {"AIM.TNT", "BEEHIGH.SCR"}},
      {"version 1", std::nullopt, {"AIM.TNT", "beehigh.scr"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Seeding takes no path and works in the current folder, so the test must make its own folder
    // current first.
    const TempDir dir(TempDir::kMakeCurrent);
    // The old record has a lower-case name. Where names differ by case, writing BEEHIGH.SCR alone
    // would leave both files, so the old one has to go, even when nothing replaces it.
    ASSERT_TRUE(WriteFileBytes("beehigh.scr", {'o', 'l', 'd'}));
    // A file that is no record, which must be there after each seed.
    ASSERT_TRUE(WriteFileBytes("AIM.TNT", {1}));
    EXPECT_EQ(SeedStartingRecord({false, 0, c.record}), "");
    EXPECT_EQ(EntryNames(dir.Path()), c.after);
    if (c.record && c.record->existed) {
      EXPECT_EQ(ReadFileBytes("BEEHIGH.SCR"), c.record->bytes);
    }
  }
}

TEST(StartingRecord, IsReadAsTheGameFindsItUpToItsBound) {
  const TempDir dir(TempDir::kMakeCurrent);
  EXPECT_EQ(ReadStartingRecord(), StartingRecord{});
  EXPECT_FALSE(HoldsRecordFile());
  // Longer than the bound and in mixed case: the file must be found by any case of its name, and
  // only its first kMaxStartingRecordBytes bytes kept.
  ASSERT_TRUE(WriteFileBytes("BeeHigh.Scr", std::vector<uint8_t>(300, 'x')));
  EXPECT_TRUE(HoldsRecordFile());
  EXPECT_EQ(ReadStartingRecord(),
            (StartingRecord{true, std::vector<uint8_t>(kMaxStartingRecordBytes, 'x')}));
  // The file must go first, or it could still be the one found, and on a file system that ignores
  // case the folder could not be made.
  fs::remove("BeeHigh.Scr");
  fs::create_directory("BEEHIGH.SCR");
  EXPECT_EQ(ReadStartingRecord(), StartingRecord{}) << "a folder is no record file";
}

}  // namespace
