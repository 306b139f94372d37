// zaphive-verify, the real program, on games recorded on the simulated host with the built
// pictures: in a scratch folder holding only the pictures it prints one line for a game that
// replays to its end, or refuses with one line and its status; what it writes stays there.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "game/flow/game.h"
#include "hosts/replay/recording.h"
#include "hosts/replay/starting_record.h"
#include "hosts/sim/sim_host.h"
#include "tests/support/record_bytes.h"
#include "tests/support/temp_dir.h"
#include "tests/support/x_session.h"

namespace {

namespace fs = std::filesystem;

const std::string kVerify = ZAP_BINARY_DIR "/zaphive-verify";
const std::string kZaphive = ZAP_BINARY_DIR "/zaphive";
constexpr Seconds kPatient{60};
// "Midnight" as the verifier writes a name.
constexpr const char* kMidnightHex = "4d69646e69676874";

// How a game is recorded: the record file its folder starts with (none: no file), and whether
// the recording holds it (version 2) or not (version 1).
struct Played {
  std::vector<uint8_t> record;
  bool has_record = false;
  bool version2 = true;
  bool stop_at_play_again = false;  // the recording ends at "play again", as a page sends it
};

// A key ends the title, a shot at the man ends the game, "Midnight" is typed for the record,
// and "n" is pressed until the program ends; recorded into path.
void RecordMidnightsGame(const Played& played, const std::string& path) {
  const TempDir folder(TempDir::kMakeCurrent);
  ASSERT_EQ(CopyPictures(folder), 9);
  if (played.has_record) {
    ASSERT_TRUE(WriteFileBytes("BEEHIGH.SCR", played.record));
  }
  SimHost host;
  RecordingWriter writer;
  RecordingHeader header{false, ClockIndex(host.LocalNanos())};
  if (played.version2) header.start_record = ReadStartingRecord();
  ASSERT_EQ(writer.Open(path, header), "");
  host.RecordTo(&writer);
  host.KeyAt(SimHost::Seconds(1), ' ');
  host.ClickAt(SimHost::Seconds(6), 330, 160);
  host.TypeAt(SimHost::Seconds(16), "Midnight\r");
  if (played.stop_at_play_again) {
    host.At(SimHost::Seconds(22), [&writer] { writer.Close(); });
    host.CloseAt(SimHost::Seconds(23));
  }
  for (int i = 0; i < 30; ++i) host.KeyAt(SimHost::Seconds(22 + i), 'n');
  ASSERT_EQ(RunZaphive(host), 0);
  writer.Close();
}

struct Outcome {
  int status;
  std::vector<std::string> out;
  std::string errors;
};

// The verifier on the recording, in a fresh folder with nothing but the pictures.
Outcome Verify(const std::string& recording, TempDir* kept = nullptr) {
  TempDir own;
  TempDir& folder = kept != nullptr ? *kept : own;
  EXPECT_EQ(CopyPictures(folder), 9);
  Program verify(nullptr, {kVerify, recording}, folder.Path());
  Outcome run;
  run.status = verify.WaitExit(kPatient);
  run.out = verify.Lines();
  run.errors = verify.Errors();
  return run;
}

std::string Field(const std::string& line, const std::string& name) {
  const size_t at = line.find(" " + name + "=");
  if (at == std::string::npos) return "?";
  const size_t from = at + name.size() + 2;
  return line.substr(from, line.find(' ', from) - from);
}

TEST(Verify, AReturningPlayersGameVerifiesElsewhereWithItsNewRecord) {
  const TempDir dir;
  const std::string recording = dir.In("returning.zaprec");
  // The player's old record, beaten by any game: a score below zero.
  RecordMidnightsGame({RecordBytes("Inst", -1), true}, recording);
  TempDir folder;
  const Outcome run = Verify(recording, &folder);
  ASSERT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(run.errors, "");
  ASSERT_EQ(run.out.size(), 1u);
  const std::string& line = run.out[0];
  EXPECT_TRUE(line.starts_with("verified end=program record=new kills=0 play_seconds=")) << line;
  EXPECT_EQ(Field(line, "name"), kMidnightHex) << line;
  EXPECT_EQ(Field(line, "sha256").size(), 64u) << line;
  const std::vector<uint8_t> record = ReadFileBytes(folder.In("BEEHIGH.SCR"));
  ASSERT_EQ(record.size(), 18u);
  EXPECT_EQ(std::string(record.begin(), record.begin() + 8), "Midnight");
  // Started from no record, the same polls type the name into the question "try again": the
  // game does not follow them.
  const std::string v1 = dir.In("v1.zaprec");
  RecordMidnightsGame({RecordBytes("Inst", -1), true, false}, v1);
  const Outcome without = Verify(v1);
  EXPECT_EQ(without.status, 10) << without.errors;
  EXPECT_EQ(without.out.size(), 0u);
  EXPECT_EQ(without.errors, "the game ended before the recording did\n");
}

TEST(Verify, TheSameGameSentAsOtherBytesHasTheSameHash) {
  const TempDir dir;
  RecordMidnightsGame({{}, false, true}, dir.In("v2.zaprec"));
  RecordMidnightsGame({{}, false, false}, dir.In("v1.zaprec"));
  RecordMidnightsGame({RecordBytes("Inst", -1), true}, dir.In("other.zaprec"));
  EXPECT_NE(ReadFileBytes(dir.In("v1.zaprec")), ReadFileBytes(dir.In("v2.zaprec")));
  // The same game again with the start of one more record, as a writer that died in a write
  // leaves it: the cut bytes never play.
  std::vector<uint8_t> cut = ReadFileBytes(dir.In("v2.zaprec"));
  cut.push_back(0x05);
  ASSERT_TRUE(WriteFileBytes(dir.In("cut.zaprec"), cut));
  const Outcome v2 = Verify(dir.In("v2.zaprec"));
  const Outcome v1 = Verify(dir.In("v1.zaprec"));
  const Outcome other = Verify(dir.In("other.zaprec"));
  const Outcome cut_short = Verify(dir.In("cut.zaprec"));
  ASSERT_EQ(v2.status, 0) << v2.errors;
  ASSERT_EQ(v1.status, 0) << v1.errors;
  ASSERT_EQ(other.status, 0) << other.errors;
  ASSERT_EQ(v2.out.size(), 1u);
  EXPECT_EQ(v1.out, v2.out);
  EXPECT_EQ(cut_short.out, v2.out) << cut_short.errors;
  // From no record, a game with no kill beats none: the name typed answers "try again".
  EXPECT_TRUE(v2.out[0].starts_with("verified end=program record=none kills=0 ")) << v2.out[0];
  EXPECT_NE(Field(other.out[0], "sha256"), Field(v2.out[0], "sha256"));
}

TEST(Verify, AGameSentAtPlayAgainVerifiesAsEndedByTheRecording) {
  const TempDir dir;
  RecordMidnightsGame({RecordBytes("Inst", -1), true, true, true}, dir.In("page.zaprec"));
  const Outcome run = Verify(dir.In("page.zaprec"));
  ASSERT_EQ(run.status, 0) << run.errors;
  ASSERT_EQ(run.out.size(), 1u);
  EXPECT_TRUE(run.out[0].starts_with("verified end=recording record=new kills=0 ")) << run.out[0];
  EXPECT_EQ(Field(run.out[0], "name"), kMidnightHex);
}

// A game that set no record still verifies, with the last game's kills and no name: the name
// typed answered "try again" and ended the program, in the live game as in the replay.
TEST(Verify, AGameThatSetNoRecordSaysSo) {
  const TempDir dir;
  RecordMidnightsGame({RecordBytes("Best", 300), true}, dir.In("beaten.zaprec"));
  TempDir folder;
  const Outcome run = Verify(dir.In("beaten.zaprec"), &folder);
  ASSERT_EQ(run.status, 0) << run.errors;
  ASSERT_EQ(run.out.size(), 1u);
  EXPECT_TRUE(run.out[0].starts_with("verified end=program record=none kills=0 play_seconds="))
      << run.out[0];
  EXPECT_EQ(Field(run.out[0], "name"), "");
  EXPECT_EQ(ReadFileBytes(folder.In("BEEHIGH.SCR")), RecordBytes("Best", 300));
}

std::vector<uint8_t> Header1() {
  return {'Z', 'A', 'P', 'R', 'E', 'C', 0x1a, '\n', 1, 0, 0};
}

std::vector<uint8_t> Repeated(std::vector<uint8_t> bytes, const std::vector<uint8_t>& part,
                              int times) {
  for (int i = 0; i < times; ++i) bytes.insert(bytes.end(), part.begin(), part.end());
  return bytes;
}

struct Refusal {
  const char* name;
  std::vector<uint8_t> bytes;
  int status;
  const char* reason;
};

// Each refused with its status and one line, nothing on standard output, nothing written.
TEST(Verify, WhatCannotBeVerifiedIsRefusedWithOneLine) {
  const std::vector<Refusal> cases = {
      {"text", Bytes("hello\n"), 4, "not a recording"},
      {"diverged",
       {'Z', 'A', 'P', 'R', 'E', 'C', 0x1a, '\n', 1, 0, 0, 0, 0x0c, 0x01, 0x07},
       10,
       "the game did not follow the recording (1 times)"},
      // Records of 2^24 idle polls each: 59 s of processor time before they were refused.
      {"idle bomb", Repeated(Header1(), {0x80, 0x80, 0x80, 0x08, 0x01}, 200), 4,
       "damaged in record 1"},
      {"one poll past the cap", Repeated(Header1(), {0x80, 0x40, 0x01}, 3), 4,
       "damaged in record 1"},
      {"a day at one poll", Repeated(Header1(), {0x00, 0x02, 0xB1, 0x8D, 0x60}, 1), 4,
       "damaged in record 1"},
      {"overlong varint", Repeated(Header1(), {0x80, 0x00, 0x01}, 1), 4, "damaged in record 1"},
  };
  for (const Refusal& c : cases) {
    SCOPED_TRACE(c.name);
    const TempDir dir;
    ASSERT_TRUE(WriteFileBytes(dir.In("r.zaprec"), c.bytes));
    TempDir folder;
    const Outcome run = Verify(dir.In("r.zaprec"), &folder);
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.errors, std::string(c.reason) + "\n");
    EXPECT_TRUE(run.out.empty());
    EXPECT_EQ(EntryNames(dir.Path()), std::vector<std::string>{"r.zaprec"});
    if (c.status == 4) {
      EXPECT_FALSE(fs::exists(folder.In("BEEHIGH.SCR")));
    }
  }
}

TEST(Verify, WithoutOneRecordingItSaysHowToCallIt) {
  const TempDir folder;
  Program verify(nullptr, {kVerify}, folder.Path());
  EXPECT_EQ(verify.WaitExit(kPatient), 2);
  EXPECT_EQ(verify.Errors(), "usage: zaphive-verify RECORDING\n");
}

// The headless replay ends a game that did not follow its recording with status 10 as well.
TEST(Verify, TheHeadlessReplayEndsADivergedGameWith10) {
  const TempDir folder;
  ASSERT_EQ(CopyPictures(folder), 9);
  ASSERT_TRUE(WriteFileBytes(folder.In("d.zaprec"), {'Z', 'A', 'P', 'R', 'E', 'C', 0x1a, '\n', 1, 0,
                                                     0, 0, 0x0c, 0x01, 0x07}));
  Program replay(nullptr, {kZaphive, "--replay", "d.zaprec", "--headless"}, folder.Path(),
                 {"DISPLAY="});
  EXPECT_EQ(replay.WaitExit(kPatient), 10);
  EXPECT_EQ(replay.Errors(),
            "zaphive: d.zaprec: the game did not follow the recording (1 times)\n");
}

}  // namespace
