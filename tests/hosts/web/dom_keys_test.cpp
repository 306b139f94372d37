// The browser's keys as the PC keyboard gave them: typed characters by their meaning in the
// player's layout, the other keys by their place, the browser's own keys left alone.
#include "hosts/web/dom_keys.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

namespace {

// The flags stand in the order ctrl, alt, shift, meta.
constexpr DomModifiers kNone{};
constexpr DomModifiers kShift{false, false, true, false};
constexpr DomModifiers kCtrl{true, false, false, false};
constexpr DomModifiers kCtrlShift{true, false, true, false};
constexpr DomModifiers kAlt{false, true, false, false};
constexpr DomModifiers kAltGr{true, true, false, false};  // as some systems report it
constexpr DomModifiers kMeta{false, false, false, true};

// One key event and the keystroke it should give; nullopt means the PC gets none. key is what the
// key means in the player's layout, code is its place on the keyboard. The name also ends the
// test's name, so it must be unique and made of letters and digits.
struct KeyCase {
  const char* name;
  const char* key;
  const char* code;
  DomModifiers mods;
  std::optional<Keystroke> stroke;
};

Keystroke Char(uint8_t c) {
  return Keystroke{c, 0};
}
Keystroke Scan(uint8_t scan) {
  return Keystroke{0, scan};
}

// Character keys follow key, so z on KeyY types z. Ctrl with a letter gives its number in the
// alphabet, c being 3, and falls back on code when key is not a Latin letter. The bytes C1 A1
// would decode to 0x61, a, if overlong UTF-8 were let through. Numpad7 gives a digit or a scan
// code depending on key, as code is the same with and without NumLock.
const KeyCase kCases[] = {
    {"Enter", "Enter", "Enter", kNone, Char(13)},
    {"KeypadEnter", "Enter", "NumpadEnter", kNone, Char(13)},
    {"Backspace", "Backspace", "Backspace", kNone, Char(8)},
    {"Tab", "Tab", "Tab", kNone, Char(9)},
    {"Escape", "Escape", "Escape", kNone, Char(27)},
    {"Letter", "a", "KeyA", kNone, Char('a')},
    {"ShiftedLetter", "A", "KeyA", kShift, Char('A')},
    {"LayoutDecidesTheCharacter", "z", "KeyY", kNone, Char('z')},
    {"AccentedLetter", "\xc3\xa9", "Digit2", kNone, Char(0x82)},          // é
    {"SharpS", "\xc3\x9f", "Minus", kNone, Char(0xE1)},                   // ß
    {"NoCodePage437Byte", "\xe2\x82\xac", "KeyE", kAltGr, std::nullopt},  // €
    {"OverlongLetterIsNoCharacter", "\xc1\xa1", "KeyA", kNone, std::nullopt},
    {"CtrlLetter", "c", "KeyC", kCtrl, Char(3)},
    {"CtrlShiftLetter", "C", "KeyC", kCtrlShift, Char(3)},
    {"CtrlLetterInAnotherAlphabet", "\xd1\x81", "KeyC", kCtrl, Char(3)},  // Cyrillic es
    {"AltGrTypesItsCharacter", "@", "KeyQ", kAltGr, Char('@')},
    {"MetaTypesNothing", "a", "KeyA", kMeta, std::nullopt},
    {"FunctionKey", "F1", "F1", kNone, Scan(0x3B)},
    {"F12", "F12", "F12", kNone, Scan(0x86)},
    {"Arrow", "ArrowUp", "ArrowUp", kNone, Scan(0x48)},
    {"Delete", "Delete", "Delete", kNone, Scan(0x53)},
    {"KeypadDigitWithNumLock", "7", "Numpad7", kNone, Char('7')},
    {"KeypadHomeWithoutNumLock", "Home", "Numpad7", kNone, Scan(0x47)},
    {"KeypadFiveWithoutNumLock", "Clear", "Numpad5", kNone, std::nullopt},
    {"ShiftAlone", "Shift", "ShiftLeft", kShift, std::nullopt},
    {"DeadKey", "Dead", "BracketLeft", kNone, std::nullopt},
    {"F11IsFullScreen", "F11", "F11", kNone, std::nullopt},
    {"AltEnterIsFullScreen", "Enter", "Enter", kAlt, std::nullopt},
};

// GoogleTest finds this by the argument's type, so it must stay in KeyCase's namespace; without it
// a failure would print the struct's raw bytes.
void PrintTo(const KeyCase& c, std::ostream* os) {
  *os << c.name;
}

class DomKeyTest : public ::testing::TestWithParam<KeyCase> {};

TEST_P(DomKeyTest, GivesTheKeystrokeOfThePcKeyboard) {
  const KeyCase& c = GetParam();
  // Compares optionals, so a case of nullopt fails on any keystroke, even one with character and
  // scan both 0.
  EXPECT_EQ(KeystrokeForDomKey(c.key, c.code, c.mods), c.stroke);
}

INSTANTIATE_TEST_SUITE_P(Keys, DomKeyTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// These are combinations for which the table above expects no keystroke, so a toggle does not
// reach the game as well. Enter needs Alt, and Alt alone does not make F10 a toggle.
TEST(DomKeys, FullScreenTogglesAreTheHostsOwn) {
  EXPECT_TRUE(IsDomFullscreenToggle("F11", "F11", kNone));
  EXPECT_TRUE(IsDomFullscreenToggle("Enter", "NumpadEnter", kAlt));
  EXPECT_FALSE(IsDomFullscreenToggle("Enter", "Enter", kNone));
  EXPECT_FALSE(IsDomFullscreenToggle("F10", "F10", kAlt));
}

// AltGr is reported as ctrl and alt together, so a test of ctrl alone would leave @ to the browser
// and the player could not type it. F12 stays the browser's although the table gives it a scan
// code: the two functions answer separately.
TEST(DomKeys, TheBrowsersShortcutsKeepTheirMeaning) {
  EXPECT_TRUE(KeepsBrowserMeaning("r", kCtrl));
  EXPECT_TRUE(KeepsBrowserMeaning("F5", kNone));
  EXPECT_TRUE(KeepsBrowserMeaning("F12", kNone));
  EXPECT_TRUE(KeepsBrowserMeaning("a", kMeta));
  EXPECT_FALSE(KeepsBrowserMeaning("a", kNone));
  EXPECT_FALSE(KeepsBrowserMeaning("Backspace", kNone));
  EXPECT_FALSE(KeepsBrowserMeaning("@", kAltGr));
}

}  // namespace
