// The record file fed any bytes: BEEHIGH.SCR holds the input, the game-over screen's calls read
// it, show it, write it back and read it again. The record is the first 18 bytes with zeros for
// any missing; the write changes those 18 bytes only, and nothing else of the file.
#include <sys/stat.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "game/flow/high_score_file.h"
#include "game/shared/game_state.h"
#include "hosts/sim/sim_host.h"
#include "pc/power_on.h"
#include "pc/screen.h"
#include "pc/text.h"

namespace {

constexpr std::size_t kRecordBytes = 18;

std::vector<uint8_t> ReadBack() {
  std::ifstream in("BEEHIGH.SCR", std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)),
                              std::istreambuf_iterator<char>());
}

void CheckRecord(const uint8_t expected[kRecordBytes]) {
  FUZZ_CHECK(std::memcmp(HighScoreRecord.HighName, expected, 16) == 0);
  FUZZ_CHECK(HighScoreRecord.HighScore == static_cast<int16_t>(expected[16] | expected[17] << 8));
}

// As the game-over screen shows it: all 16 name bytes, codes 0 included.
void ShowRecord() {
  SetTextColour(9);
  MoveTextCursor(13, 1);
  std::string row(reinterpret_cast<const char*>(HighScoreRecord.HighName), 16);
  PrintText(row + " KILLED", false);
  PrintNumber(HighScoreRecord.HighScore);
  PrintText("BEES", true);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  EnterPrivateFolder("record_reader");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  WriteWholeFile("BEEHIGH.SCR", data, size);
  uint8_t expected[kRecordBytes] = {};
  std::memcpy(expected, data, std::min(size, kRecordBytes));

  SimHost sim;
  StartPc(sim);
  ResetGameState();
  SetScreenMode(ScreenMode::Mode320x200);
  try {
    OpenHighScoreFile();
    ReadHighScore();
    CheckRecord(expected);
    ShowRecord();
    // The record goes back as it was read; only a short file grows to 18 bytes.
    WriteHighScore();
    CloseHighScoreFile();
    OpenHighScoreFile();
    ReadHighScore();
    CloseHighScoreFile();
  } catch (...) {
    // FatalError ends the program by throwing; on a plain file in a private folder it should not.
    FUZZ_CHECK(!"a fatal end on an ordinary record file");
  }
  CheckRecord(expected);
  const std::vector<uint8_t> after = ReadBack();
  FUZZ_CHECK(after.size() == std::max(size, kRecordBytes));
  FUZZ_CHECK(std::equal(expected, expected + kRecordBytes, after.begin()));
  if (size > kRecordBytes)
    FUZZ_CHECK(std::equal(after.begin() + kRecordBytes, after.end(), data + kRecordBytes));
  return 0;
}
