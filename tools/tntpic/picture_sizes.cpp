/*
 * Searches the picture table front to back, by name or by data length, and parses sizes given as
 * text.
 */
#include "tools/tntpic/picture_sizes.h"

#include <cctype>
#include <charconv>

// Only the given name is upper-cased, so the table's names must be in upper case to match.
std::optional<PictureSize> SizeOfPicture(std::string_view name) {
  for (const NamedPicture& p : kPictures) {
    std::string_view known = p.name;
    if (known.size() != name.size()) continue;
    bool same = true;
    for (std::size_t i = 0; i < name.size() && same; ++i) {
      same = std::toupper(static_cast<unsigned char>(name[i])) == known[i];
    }
    if (same) return p.size;
  }
  return std::nullopt;
}

// The whole text must be digits of one number: "15x15x2" fails because its second side is "15x2"
// and from_chars stops at the 'x'. Five characters are enough for 65535.
static bool ParseSide(std::string_view text, int* value) {
  if (text.empty() || text.size() > 5) return false;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), *value);
  return error == std::errc() && end == text.data() + text.size() && *value >= 1 && *value <= 65535;
}

std::optional<PictureSize> ParseSize(std::string_view text) {
  std::size_t x = text.find_first_of("xX");
  if (x == std::string_view::npos) return std::nullopt;
  PictureSize size;
  if (!ParseSide(text.substr(0, x), &size.width) || !ParseSide(text.substr(x + 1), &size.height)) {
    return std::nullopt;
  }
  return size;
}

std::string PicturesWithDataBytes(long length) {
  std::string names;
  for (const NamedPicture& p : kPictures) {
    if (DataBytes(p.size) != length) continue;
    if (!names.empty()) names += ' ';
    names += p.name;
  }
  return names;
}
