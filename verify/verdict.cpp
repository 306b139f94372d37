#include "verify/verdict.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>

#include "game/flow/game.h"
#include "game/shared/game_state.h"
#include "hosts/replay/recording.h"
#include "hosts/replay/replay_host.h"
#include "hosts/replay/sha256.h"
#include "hosts/replay/starting_record.h"
#include "pc/pit_timer.h"
#include "pc/program_end.h"
#include "status/exit_status.h"

namespace {

constexpr size_t kRecordBytes = 18;  // the game's record: 16 name bytes, 2 of kills
constexpr size_t kNameBytes = 16;

Verdict Refused(int status, const std::string& reason) {
  Verdict verdict;
  verdict.status = status;
  verdict.reason = reason;
  return verdict;
}

// The first 18 bytes of a record file, zeros past its end, as the game reads them.
std::vector<uint8_t> RecordOf(std::vector<uint8_t> bytes) {
  bytes.resize(kRecordBytes, 0);
  return bytes;
}

// Standard error caught in a file of no folder while the game runs, so that only the verifier's
// one line reaches the real one.
class CaughtErrors {
 public:
  CaughtErrors() : saved_(dup(STDERR_FILENO)), caught_(memfd_create("errors", MFD_CLOEXEC)) {
    std::fflush(stderr);
    if (saved_ >= 0 && caught_ >= 0) dup2(caught_, STDERR_FILENO);
  }
  ~CaughtErrors() { Release(); }
  // Puts standard error back; the first line caught, or "".
  std::string Release() {
    if (saved_ < 0) return "";
    std::fflush(stderr);
    dup2(saved_, STDERR_FILENO);
    close(saved_);
    saved_ = -1;
    std::string line;
    char c;
    for (off_t at = 0; caught_ >= 0 && pread(caught_, &c, 1, at) == 1 && c != '\n'; ++at) {
      line += c;
    }
    if (caught_ >= 0) close(caught_);
    return line;
  }

 private:
  int saved_, caught_;
};

int RunGame(Host& host) {
  try {
    return RunZaphive(host);
  } catch (const ProgramEnd& end) {
    return end.status;
  }
}

// The record the game left in the folder, against the one it started from.
void JudgeRecord(const std::vector<uint8_t>& started, Verdict* verdict) {
  const std::vector<uint8_t> ended = RecordOf(ReadStartingRecord().bytes);
  size_t name_length = kNameBytes;
  while (name_length > 0 && ended[name_length - 1] == ' ') --name_length;
  verdict->new_record = ended != RecordOf(started) && name_length > 0;
  if (verdict->new_record) {
    verdict->name.assign(ended.begin(), ended.begin() + name_length);
    verdict->kills = static_cast<int16_t>(ended[16] | (ended[17] << 8));
  } else {
    verdict->kills = TotalKills;
  }
}

}  // namespace

Verdict VerifyRecording(const std::string& path) {
  Recording recording;
  if (const std::string problem = ReadRecording(path, &recording); !problem.empty()) {
    return Refused(kExitBadRecording, problem);
  }
  // A version 1 recording started, as its replays do in a fresh folder, from no record file.
  RecordingHeader header = recording.header;
  if (!header.start_record) header.start_record.emplace();
  if (const std::string problem = SeedStartingRecord(header); !problem.empty()) {
    return Refused(kExitFailure, problem);
  }
  ReplayHost host(recording);
  CaughtErrors errors;
  const int status = RunGame(host);
  const std::string game_line = errors.Release();
  if (const std::string note = host.DivergenceNote(true); !note.empty()) {
    return Refused(kExitDiverged, note);
  }
  const bool ran_out = status == kExitRecordingEnded && host.RanOut();
  if (status != kExitNormal && !ran_out) {
    return Refused(status, game_line.empty()
                               ? "the game ended with status " + std::to_string(status)
                               : game_line);
  }
  Verdict verdict;
  verdict.verified = true;
  verdict.program_ended = !ran_out;
  JudgeRecord(header.start_record->bytes, &verdict);
  verdict.play_seconds = static_cast<double>(ClockIndexStart(host.ClockIndex()) -
                                             ClockIndexStart(header.start_clock_index)) /
                         kNanosPerSecond;
  const std::vector<uint8_t> canonical = CanonicalRecording(recording);
  verdict.sha256 = Sha256Hex(canonical.data(), canonical.size());
  return verdict;
}

std::string VerdictLine(const Verdict& v) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string name;
  for (const uint8_t byte : v.name) {
    name += kDigits[byte >> 4];
    name += kDigits[byte & 15];
  }
  char seconds[32];
  std::snprintf(seconds, sizeof seconds, "%.2f", v.play_seconds);
  return std::string("verified end=") + (v.program_ended ? "program" : "recording") +
         " record=" + (v.new_record ? "new" : "none") + " kills=" + std::to_string(v.kills) +
         " play_seconds=" + seconds + " name=" + name + " sha256=" + v.sha256;
}
