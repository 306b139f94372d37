// Typed text into code page 437, and the keys without a character into PC keystrokes.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "hosts/sdl/key_translation.h"
#include "hosts/shared/cp437.h"

namespace {

// A character the code page lacks, or one whose code would act as a control code, is dropped with
// nothing in its place: the euro row's five characters before the digit and the digit itself come
// out as five bytes, Z, o, 0x89, a space and 5.
TEST(Cp437, TypedTextBecomesCodePageBytes) {
  // Some literals below are split in two because a hex escape takes in every hex digit after it:
  // "\xAC" followed directly by 5 would be read as one escape.
  const struct {
    const char* utf8;
    std::string expected;
  } cases[] = {
      {"aZ1 ~!", "aZ1 ~!"},
      {"\xC3\xA9", "\x82"},                              // é
      {"\xC3\xBC\xC3\x9C", "\x81\x9A"},                  // ü Ü
      {"\xC3\x9F", "\xE1"},                              // ß
      {"\xC2\xA3", "\x9C"},                              // £
      {"\xC3\xB1\xC3\x91", "\xA4\xA5"},                  // ñ Ñ
      {"\xC2\xA0", "\xFF"},                              // no-break space
      {"\xE2\x96\x91\xE2\x96\x88", "\xB0\xDB"},          // ░ █
      {"\xCE\xB1\xE2\x88\x9A\xC2\xB2", "\xE0\xFB\xFD"},  // α √ ²
      {"Zo\xC3\xAB \xE2\x82\xAC"
       "5",
       "Zo\x89 5"},                          // Zoë €5: the euro has no code
      {"\xE6\x97\xA5\xF0\x9F\x90\x9D", ""},  // CJK and an emoji
      {"\xE2\x98\xBA\x7F\t", ""},            // ☺ and control characters would type control codes
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Utf8ToCp437(c.utf8), c.expected) << c.utf8;
  }
}

// Only the broken sequence is lost. In "\xC3(" the parenthesis ends the sequence but is no part of
// it, so it must be decoded afresh and kept. The overlong forms would come to plain ASCII if their
// bits were just joined: C0 AF gives 0x2F, E0 80 A9 gives 0x29.
TEST(Cp437, MalformedUtf8IsDroppedAndDecodingResumes) {
  const struct {
    std::string utf8;
    std::string expected;
  } cases[] = {
      {"\xC3", ""},    // cut short
      {"\xC3(", "("},  // a lead byte without its continuation
      {"a\x80"
       "b",
       "ab"},                      // a stray continuation byte
      {"\xC0\xAF", ""},            // overlong '/'
      {"\xE0\x80\xA9", ""},        // overlong ')'
      {"\xED\xA0\x80x", "x"},      // a surrogate
      {"\xF4\x90\x80\x80y", "y"},  // beyond U+10FFFF
      {"\xFF\xFEz", "z"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Utf8ToCp437(c.utf8), c.expected);
  }
}

TEST(Cp437, EveryRowOfTheHighHalfIsInPlaceAndNoByteIsReachedTwice) {
  // Mostly the first and last byte of each row of sixteen, so an entry missing or doubled inside a
  // row shows as a shifted end. 0xFE stands for the last row's end; the no-break space at 0xFF is
  // checked with the typed text.
  const struct {
    char32_t unicode;
    int byte;
  } anchors[] = {
      {0x00C7, 0x80}, {0x00C5, 0x8F}, {0x00C9, 0x90}, {0x0192, 0x9F}, {0x00E1, 0xA0},
      {0x00BB, 0xAF}, {0x2591, 0xB0}, {0x2510, 0xBF}, {0x2514, 0xC0}, {0x2567, 0xCF},
      {0x2568, 0xD0}, {0x2580, 0xDF}, {0x03B1, 0xE0}, {0x2229, 0xEF}, {0x2261, 0xF0},
      {0x25A0, 0xFE}, {0x20A7, 0x9E}, {0x00B0, 0xF8},
  };
  for (const auto& a : anchors) {
    EXPECT_EQ(UnicodeToCp437(a.unicode), a.byte) << std::hex << static_cast<uint32_t>(a.unicode);
  }
  // insert().second is false for a byte already in the set, which catches two characters mapped to
  // one byte.
  std::set<int> reached;
  // Walks the whole Basic Multilingual Plane, surrogates included. The counter needs more than 16
  // bits to reach the bound.
  for (char32_t c = 0; c < 0x10000; ++c) {
    const int b = UnicodeToCp437(c);
    // A negative result means the character has no code.
    if (b < 0) continue;
    EXPECT_TRUE(reached.insert(b).second) << "byte " << b << " twice";
    EXPECT_TRUE((b >= 0x20 && b < 0x7F) || b >= 0x80) << b;
  }
  // 0x20 to 0x7E are 95 bytes and 0x80 to 0xFF are 128. As repeats are refused above, a byte that
  // no character gives leaves the count short of 223.
  EXPECT_EQ(reached.size(), 95u + 128u);
}

// SDL's keycode for a key without a character is its scancode with bit 30 set: F1, scancode 58,
// becomes 0x4000003A.
constexpr SDL_Keycode Key(SDL_Scancode s) {
  return SDL_SCANCODE_TO_KEYCODE(s);
}

// Ctrl with a letter gives the letter's place in the alphabet: z is 26, where the W of its
// scancode would give 23. F1 to F10 run from 0x3B to 0x44, but F12 is 0x86, outside that run.
TEST(KeyTranslation, KeysWithoutTextGiveTheirPcKeystroke) {
  const struct {
    SDL_Keycode sym;
    SDL_Scancode scancode;
    Uint16 mod;
    // Just one of the two is nonzero in each row: a character code, or a scan code with character
    // 0.
    int character, scan;
  } cases[] = {
      {SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_NONE, 13, 0},
      {SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, KMOD_NUM, 13, 0},
      {SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, KMOD_NONE, 8, 0},
      {SDLK_TAB, SDL_SCANCODE_TAB, KMOD_LSHIFT, 9, 0},
      {SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, KMOD_NONE, 27, 0},
      {SDLK_c, SDL_SCANCODE_C, KMOD_LCTRL, 3, 0},
      {SDLK_a, SDL_SCANCODE_A, KMOD_RCTRL, 1, 0},
      {SDLK_z, SDL_SCANCODE_W, KMOD_LCTRL | KMOD_LSHIFT, 26, 0},  // the layout's letter counts
      {Key(SDL_SCANCODE_F1), SDL_SCANCODE_F1, KMOD_NONE, 0, 0x3B},
      {Key(SDL_SCANCODE_F10), SDL_SCANCODE_F10, KMOD_NONE, 0, 0x44},
      {Key(SDL_SCANCODE_F12), SDL_SCANCODE_F12, KMOD_NONE, 0, 0x86},
      {Key(SDL_SCANCODE_UP), SDL_SCANCODE_UP, KMOD_NONE, 0, 0x48},
      {Key(SDL_SCANCODE_DOWN), SDL_SCANCODE_DOWN, KMOD_NONE, 0, 0x50},
      {Key(SDL_SCANCODE_LEFT), SDL_SCANCODE_LEFT, KMOD_NUM, 0, 0x4B},
      {Key(SDL_SCANCODE_RIGHT), SDL_SCANCODE_RIGHT, KMOD_NONE, 0, 0x4D},
      {Key(SDL_SCANCODE_HOME), SDL_SCANCODE_HOME, KMOD_NONE, 0, 0x47},
      {Key(SDL_SCANCODE_END), SDL_SCANCODE_END, KMOD_NONE, 0, 0x4F},
      {Key(SDL_SCANCODE_PAGEUP), SDL_SCANCODE_PAGEUP, KMOD_NONE, 0, 0x49},
      {Key(SDL_SCANCODE_PAGEDOWN), SDL_SCANCODE_PAGEDOWN, KMOD_NONE, 0, 0x51},
      {Key(SDL_SCANCODE_INSERT), SDL_SCANCODE_INSERT, KMOD_NONE, 0, 0x52},
      {SDLK_DELETE, SDL_SCANCODE_DELETE, KMOD_NONE, 0, 0x53},
      // The keypad's cursor keys while NumLock is off.
      {SDLK_KP_7, SDL_SCANCODE_KP_7, KMOD_NONE, 0, 0x47},
      {SDLK_KP_8, SDL_SCANCODE_KP_8, KMOD_NONE, 0, 0x48},
      {SDLK_KP_3, SDL_SCANCODE_KP_3, KMOD_NONE, 0, 0x51},
      {SDLK_KP_0, SDL_SCANCODE_KP_0, KMOD_NONE, 0, 0x52},
      {SDLK_KP_PERIOD, SDL_SCANCODE_KP_PERIOD, KMOD_NONE, 0, 0x53},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(SDL_GetScancodeName(c.scancode));
    const auto stroke = KeystrokeForKey(c.sym, c.scancode, c.mod);
    // This has to be an ASSERT, as reading an empty optional below would be undefined behaviour.
    ASSERT_TRUE(stroke.has_value());
    EXPECT_EQ(stroke->character, c.character);
    EXPECT_EQ(stroke->scan, c.scan);
  }
}

// Several rows differ from one in the test above only in their modifiers: C with Ctrl gives 3 but
// nothing once Alt joins it, and Return gives 13 but nothing with Alt, which makes it the
// fullscreen toggle.
TEST(KeyTranslation, TextKeysModifiersAndHostKeysGiveNothing) {
  const struct {
    SDL_Keycode sym;
    SDL_Scancode scancode;
    Uint16 mod;
  } cases[] = {
      {SDLK_a, SDL_SCANCODE_A, KMOD_NONE},  // its text comes as text input
      {SDLK_a, SDL_SCANCODE_A, KMOD_LSHIFT},
      {SDLK_c, SDL_SCANCODE_C, KMOD_RCTRL | KMOD_RALT},  // AltGr on some layouts
      {SDLK_KP_8, SDL_SCANCODE_KP_8, KMOD_NUM},          // a digit while NumLock is on
      {SDLK_KP_5, SDL_SCANCODE_KP_5, KMOD_NONE},         // the keypad's middle has no cursor key
      {SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, KMOD_LSHIFT},
      {SDLK_LCTRL, SDL_SCANCODE_LCTRL, KMOD_LCTRL},
      {SDLK_LALT, SDL_SCANCODE_LALT, KMOD_LALT},
      {Key(SDL_SCANCODE_F11), SDL_SCANCODE_F11, KMOD_NONE},
      {SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_LALT},
      {SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, KMOD_RALT},
      {Key(SDL_SCANCODE_PRINTSCREEN), SDL_SCANCODE_PRINTSCREEN, KMOD_NONE},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(KeystrokeForKey(c.sym, c.scancode, c.mod).has_value())
        << SDL_GetScancodeName(c.scancode) << " mod " << c.mod;
  }
}

// F11 and Alt with either Enter give no keystroke in the test above, so a toggle does not also
// reach the game as a key.
TEST(KeyTranslation, FullscreenIsAltEnterOrF11) {
  EXPECT_TRUE(IsFullscreenToggle(Key(SDL_SCANCODE_F11), KMOD_NONE));
  EXPECT_TRUE(IsFullscreenToggle(SDLK_RETURN, KMOD_LALT));
  // Right Alt counts like left, and a lit NumLock must not get in the way, so the modifiers cannot
  // be compared for equality with Alt alone.
  EXPECT_TRUE(IsFullscreenToggle(SDLK_KP_ENTER, KMOD_RALT | KMOD_NUM));
  EXPECT_FALSE(IsFullscreenToggle(SDLK_RETURN, KMOD_NONE));
  EXPECT_FALSE(IsFullscreenToggle(SDLK_RETURN, KMOD_LCTRL));
  EXPECT_FALSE(IsFullscreenToggle(Key(SDL_SCANCODE_F12), KMOD_NONE));
}

}  // namespace
