// What a replay in the verifier's folder showed: whether the game followed its recording to the
// end, and the record it left there.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct Verdict {
  bool verified = false;
  int status = 0;      // the verifier's exit status: 0 when verified
  std::string reason;  // one line, when refused
  // When verified:
  bool program_ended = false;  // else the recording ended first
  bool new_record = false;     // the game wrote a record with a name over the one it started from
  int kills = 0;
  std::vector<uint8_t> name;  // the record's name, without its padding
  double play_seconds = 0;
  std::string sha256;  // of the recording's canonical form
};

// Reads the recording at path, puts the record file it started from in the current folder,
// replays it headless there and judges it. The game's own lines on standard error are caught
// and given as the reason, never passed on.
Verdict VerifyRecording(const std::string& path);

// The one line a verified recording is told by:
// "verified end=program|recording record=new|none kills=K play_seconds=S.SS name=HEX sha256=HEX".
std::string VerdictLine(const Verdict& verdict);
