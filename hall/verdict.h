// What the verifier's one line says about a recording: verified with its record, or refused.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

struct Verdict {
  bool verified = false;
  bool fault = false;  // the server could not verify: no fault of the recording
  std::string reason;  // refused: the verifier's own one-line reason
  bool new_record = false;
  int64_t kills = 0;
  int64_t play_centis = 0;
  std::string name_utf8;  // the typed name, decoded from code page 437
  std::string sha256;
};

// The verdict of a verifier's line on stdout ("verified end=... record=... kills=..."), or
// nothing when the line is not one.
std::optional<Verdict> ParseVerifiedLine(const std::string& line);
// The name's code page 437 bytes as lowercase hex, in UTF-8; nothing for malformed hex.
std::optional<std::string> Cp437HexToUtf8(const std::string& hex);
