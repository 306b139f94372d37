/*
 * Parses the verifier's line into a Verdict. ParseVerifiedLine splits it into key=value words,
 * checks the fields it needs with the small helpers and fills the Verdict only when all of them
 * pass, so one bad field rejects the whole line. A rejection is an empty optional with no reason
 * given.
 */
#include "hall/verdict.h"

#include <cstdlib>
#include <map>
#include <sstream>

#include "pc/cp437_unicode.h"

namespace {

// Handles code points up to 0xFFFF, which covers code page 437. U+00E9 becomes C3 A9, and U+2588
// becomes E2 96 88.
void AppendUtf8(char32_t c, std::string* out) {
  if (c < 0x80) {
    *out += static_cast<char>(c);
  } else if (c < 0x800) {
    *out += static_cast<char>(0xC0 | (c >> 6));
    *out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    *out += static_cast<char>(0xE0 | (c >> 12));
    *out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    *out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

bool AllDigits(const std::string& text) {
  // The limit of 15 digits keeps std::stoll from throwing and lets Centis multiply by 100 within
  // int64_t.
  if (text.empty() || text.size() > 15) return false;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// "S.SS" as hundredths.
std::optional<int64_t> Centis(const std::string& text) {
  const size_t dot = text.find('.');
  // Exactly two characters must follow the dot: "12.34" has size 5 and its dot at 2, and gives
  // 1234, while "12.3" is rejected.
  if (dot == std::string::npos || text.size() - dot != 3) return std::nullopt;
  const std::string whole = text.substr(0, dot), part = text.substr(dot + 1);
  if (!AllDigits(whole) || !AllDigits(part)) return std::nullopt;
  return std::stoll(whole) * 100 + std::stoll(part);
}

bool IsSha256(const std::string& text) {
  if (text.size() != 64) return false;
  for (const char c : text) {
    if (HexDigit(c) < 0) return false;
  }
  return true;
}

}  // namespace

std::optional<std::string> Cp437HexToUtf8(const std::string& hex) {
  if (hex.size() % 2 != 0) return std::nullopt;
  std::string out;
  for (size_t i = 0; i < hex.size(); i += 2) {
    const int high = HexDigit(hex[i]), low = HexDigit(hex[i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    // Each pair of digits is one index into the table: "41" is 4 * 16 + 1 = 65.
    AppendUtf8(kCp437ToUnicode[high * 16 + low], &out);
  }
  return out;
}

std::optional<Verdict> ParseVerifiedLine(const std::string& line) {
  std::istringstream words(line);
  std::string word;
  if (!(words >> word) || word != "verified") return std::nullopt;
  std::map<std::string, std::string> fields;
  while (words >> word) {
    const size_t eq = word.find('=');
    if (eq == std::string::npos) return std::nullopt;
    fields[word.substr(0, eq)] = word.substr(eq + 1);
  }
  // A missing field reads as empty, which fails the checks except the name's. These references
  // stay valid while later lookups insert, as std::map does not move its items.
  const std::string& end = fields["end"];
  const std::string& record = fields["record"];
  const auto centis = Centis(fields["play_seconds"]);
  const auto name = Cp437HexToUtf8(fields["name"]);
  if ((end != "program" && end != "recording") || (record != "new" && record != "none") ||
      !AllDigits(fields["kills"]) || !centis || !name || !IsSha256(fields["sha256"])) {
    return std::nullopt;
  }
  Verdict verdict;
  verdict.verified = true;
  verdict.new_record = record == "new";
  verdict.kills = std::stoll(fields["kills"]);
  verdict.play_centis = *centis;
  verdict.name_utf8 = *name;
  verdict.sha256 = fields["sha256"];
  return verdict;
}
