// Whole recordings through the headless replay, as `zaphive --replay FILE --headless
// --final-screen PNG` plays them, in a folder with the shipped pictures. Any bytes are refused
// with 4 and nothing written, or played to an end the program knows: its own end, a fatal
// error's code, the collision test's error, a recording that ended first, a game that did not
// follow its recording. A second playing ends
// the same way, with the same final screen and the same record file.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "fuzz/recording_polls.h"
#include "game/flow/game.h"
#include "hosts/replay/recording.h"
#include "hosts/replay/run_replay.h"
#include "pc/fatal.h"
#include "status/exit_status.h"

namespace {

namespace fs = std::filesystem;

// Polls enough for the title, a game and its end; more would make a run slow.
constexpr uint64_t kMaxPolls = 400'000;

std::vector<uint8_t> Contents(const char* name) {
  std::ifstream in(name, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)),
                              std::istreambuf_iterator<char>());
}

// A recording whose polls stay within kMaxPolls; one that cannot be read counts as short.
bool Short(const uint8_t* data, std::size_t size) {
  Recording recording;
  if (!ParseRecording(data, size, &recording).empty()) return true;
  return EachRecordWithin(recording, kMaxPolls, [](const RecordHead&, std::vector<HostEvent>) {});
}

struct Ending {
  int status;
  bool wrote_record, wrote_screen;
  std::vector<uint8_t> record, screen;
  bool operator==(const Ending&) const = default;
};

Ending Replay() {
  fs::remove("BEEHIGH.SCR");
  fs::remove("final.png");
  Ending ending;
  ending.status = RunReplayHeadless(RunZaphive, "input.zaprec", "final.png");
  ending.wrote_record = fs::exists("BEEHIGH.SCR");
  ending.wrote_screen = fs::exists("final.png");
  ending.record = Contents("BEEHIGH.SCR");
  ending.screen = Contents("final.png");
  return ending;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  EnterPrivateFolder("replay");
  for (const auto& entry : fs::directory_iterator(ZAP_PICTURES_DIR)) {
    if (entry.path().extension() == ".TNT") fs::copy_file(entry.path(), entry.path().filename());
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (!Short(data, size)) return 0;
  WriteWholeFile("input.zaprec", data, size);
  const Ending first = Replay();
  static const std::set<int> kKnownEnds = {
      kExitNormal,          kExitFailure,         kExitBadRecording, kExitRecordingEnded,
      kExitWriteFailed,     kExitDiverged,        kIllegalFunctionCall, kOverflow,         kOutOfMemory,
      kFileNotFound,        kBadFileMode,         kDiskFull,         kPermissionDenied,
      kPathFileAccessError, kPathNotFound};
  FUZZ_CHECK(kKnownEnds.count(first.status) == 1);
  if (first.status == kExitBadRecording) {
    FUZZ_CHECK(!first.wrote_record && !first.wrote_screen);
    return 0;
  }
  // The only screen that cannot be written is one in text mode, before the game's first picture.
  FUZZ_CHECK(first.wrote_screen == (first.status != kExitWriteFailed));
  FUZZ_CHECK(Replay() == first);
  return 0;
}
