/*
 * Turns one browser key event into the keystroke the PC keyboard would have given, or into
 * nothing. KeystrokeForDomKey tries the meanings in a fixed order: the full-screen switch, the
 * control keys, Ctrl+letter, the scan code tables and last the typed character. The page's key
 * handler also asks here whether to switch full screen and whether the browser may still act on
 * the key. Nothing is kept between calls.
 */
#include "hosts/web/dom_keys.h"

#include <cstdint>
#include <string>

#include "hosts/shared/cp437.h"

namespace {

struct NamedScan {
  std::string_view name;
  uint8_t scan;
};

// Keys without a character, by their place.
constexpr NamedScan kScanCodes[] = {
    {"F1", 0x3B},        {"F2", 0x3C},        {"F3", 0x3D},         {"F4", 0x3E},
    {"F5", 0x3F},        {"F6", 0x40},        {"F7", 0x41},         {"F8", 0x42},
    {"F9", 0x43},        {"F10", 0x44},       {"F12", 0x86},        {"ArrowUp", 0x48},
    {"ArrowDown", 0x50}, {"ArrowLeft", 0x4B}, {"ArrowRight", 0x4D}, {"Home", 0x47},
    {"End", 0x4F},       {"PageUp", 0x49},    {"PageDown", 0x51},   {"Insert", 0x52},
    {"Delete", 0x53},
};

// The keypad's second meaning: the browser names it in `key` while NumLock is off.
constexpr NamedScan kKeypadKeys[] = {
    {"Home", 0x47},       {"ArrowUp", 0x48}, {"PageUp", 0x49},    {"ArrowLeft", 0x4B},
    {"ArrowRight", 0x4D}, {"End", 0x4F},     {"ArrowDown", 0x50}, {"PageDown", 0x51},
    {"Insert", 0x52},     {"Delete", 0x53},
};

std::optional<uint8_t> ScanFor(std::string_view name, const NamedScan* table, size_t size) {
  for (size_t i = 0; i < size; ++i) {
    if (table[i].name == name) return table[i].scan;
  }
  return std::nullopt;
}

bool IsEnter(std::string_view key) {
  return key == "Enter";
}

// The one character `key` stands for, or -1 when it names a key instead ("Shift", "Dead").
char32_t SingleCharacter(std::string_view key) {
  size_t end = 0;
  // NextCodePoint moves end past the first character; anything left over means a name. "Shift"
  // stops at 1 of 5 bytes and gives -1, while a two-byte letter such as "é" ends exactly at its
  // size.
  const int32_t c = key.empty() ? -1 : NextCodePoint(key, &end);
  return c < 0 || end != key.size() ? static_cast<char32_t>(-1) : static_cast<char32_t>(c);
}

}  // namespace

bool IsDomFullscreenToggle(std::string_view key, std::string_view code, DomModifiers mods) {
  return code == "F11" || key == "F11" || (IsEnter(key) && mods.alt);
}

std::optional<Keystroke> KeystrokeForDomKey(std::string_view key, std::string_view code,
                                            DomModifiers mods) {
  if (IsDomFullscreenToggle(key, code, mods)) return std::nullopt;
  if (IsEnter(key)) return Keystroke{13, 0};
  if (key == "Backspace") return Keystroke{8, 0};
  if (key == "Tab") return Keystroke{9, 0};
  if (key == "Escape") return Keystroke{27, 0};
  const char32_t c = SingleCharacter(key);
  // Ctrl+letter types no text; AltGr, which some systems report as Ctrl+Alt, types its own.
  const bool ctrl_only = mods.ctrl && !mods.alt;
  if (ctrl_only) {
    // Ctrl+C gives 'c' - 'a' + 1 = 3, with or without Shift.
    if (c >= 'a' && c <= 'z') return Keystroke{static_cast<uint8_t>(c - 'a' + 1), 0};
    if (c >= 'A' && c <= 'Z') return Keystroke{static_cast<uint8_t>(c - 'A' + 1), 0};
    // In a layout without Latin letters the key's place decides: "KeyC" still gives 3.
    if (code.size() == 4 && code.starts_with("Key") && code[3] >= 'A' && code[3] <= 'Z')
      return Keystroke{static_cast<uint8_t>(code[3] - 'A' + 1), 0};
  }
  // With NumLock on, `key` is "7", misses the table and goes on as a character; with it off,
  // "Home" gives 0x47.
  if (code.starts_with("Numpad")) {
    if (const auto scan = ScanFor(key, kKeypadKeys, std::size(kKeypadKeys)))
      return Keystroke{0, *scan};
  } else if (const auto scan = ScanFor(code, kScanCodes, std::size(kScanCodes))) {
    return Keystroke{0, *scan};
  }
  // Comes after the tables, so Ctrl+F1 still gives its scan code while Ctrl+1 gives nothing.
  if (c == static_cast<char32_t>(-1) || ctrl_only || mods.meta) return std::nullopt;
  const int byte = UnicodeToCp437(c);
  if (byte < 0) return std::nullopt;
  return Keystroke{static_cast<uint8_t>(byte), 0};
}

bool KeepsBrowserMeaning(std::string_view key, DomModifiers mods) {
  // Ctrl with Alt may be AltGr typing a character, so it does not count as a shortcut.
  if (mods.meta || (mods.ctrl && !mods.alt)) return true;
  return key == "F5" || key == "F12";
}
