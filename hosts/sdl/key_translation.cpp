/*
 * Turns SDL key presses into keystrokes made of a character code and a scan code, one of them
 * zero. KeystrokeForKey tries its cases in order, control codes first and the two scan code tables
 * last, and gives nothing when none match. It holds no state.
 */
#include "hosts/sdl/key_translation.h"

namespace {

struct ScanEntry {
  SDL_Scancode key;
  uint8_t scan;
};

// Keys named by their place on the keyboard, whatever the layout.
constexpr ScanEntry kScanCodes[] = {
    {SDL_SCANCODE_F1, 0x3B},       {SDL_SCANCODE_F2, 0x3C},     {SDL_SCANCODE_F3, 0x3D},
    {SDL_SCANCODE_F4, 0x3E},       {SDL_SCANCODE_F5, 0x3F},     {SDL_SCANCODE_F6, 0x40},
    {SDL_SCANCODE_F7, 0x41},       {SDL_SCANCODE_F8, 0x42},     {SDL_SCANCODE_F9, 0x43},
    {SDL_SCANCODE_F10, 0x44},      {SDL_SCANCODE_F12, 0x86},    {SDL_SCANCODE_UP, 0x48},
    {SDL_SCANCODE_DOWN, 0x50},     {SDL_SCANCODE_LEFT, 0x4B},   {SDL_SCANCODE_RIGHT, 0x4D},
    {SDL_SCANCODE_HOME, 0x47},     {SDL_SCANCODE_END, 0x4F},    {SDL_SCANCODE_PAGEUP, 0x49},
    {SDL_SCANCODE_PAGEDOWN, 0x51}, {SDL_SCANCODE_INSERT, 0x52}, {SDL_SCANCODE_DELETE, 0x53},
};

// The keypad's second meaning while NumLock is off (5 has none).
constexpr ScanEntry kKeypadScanCodes[] = {
    {SDL_SCANCODE_KP_7, 0x47},      {SDL_SCANCODE_KP_8, 0x48}, {SDL_SCANCODE_KP_9, 0x49},
    {SDL_SCANCODE_KP_4, 0x4B},      {SDL_SCANCODE_KP_6, 0x4D}, {SDL_SCANCODE_KP_1, 0x4F},
    {SDL_SCANCODE_KP_2, 0x50},      {SDL_SCANCODE_KP_3, 0x51}, {SDL_SCANCODE_KP_0, 0x52},
    {SDL_SCANCODE_KP_PERIOD, 0x53},
};

bool IsEnter(SDL_Keycode sym) {
  return sym == SDLK_RETURN || sym == SDLK_KP_ENTER;
}

}  // namespace

bool IsFullscreenToggle(SDL_Keycode sym, Uint16 mod) {
  return sym == SDLK_F11 || (IsEnter(sym) && (mod & KMOD_ALT));
}

std::optional<Keystroke> KeystrokeForKey(SDL_Keycode sym, SDL_Scancode scancode, Uint16 mod) {
  // Must come before the Enter test, or Alt+Enter would come back as character 13.
  if (IsFullscreenToggle(sym, mod)) return std::nullopt;
  if (IsEnter(sym)) return Keystroke{13, 0};
  if (sym == SDLK_BACKSPACE) return Keystroke{8, 0};
  if (sym == SDLK_TAB) return Keystroke{9, 0};
  if (sym == SDLK_ESCAPE) return Keystroke{27, 0};
  // Ctrl+letter types no text on the host; AltGr combinations are left to the text input.
  if ((mod & KMOD_CTRL) && !(mod & (KMOD_ALT | KMOD_MODE)) && sym >= SDLK_a && sym <= SDLK_z) {
    // Relies on SDL's letter keycodes being consecutive: Ctrl+C is 'c' - 'a' + 1 = 3.
    return Keystroke{static_cast<uint8_t>(sym - SDLK_a + 1), 0};
  }
  // Matched on the scancode, not on sym, so the host's layout has no say here.
  for (const ScanEntry& e : kScanCodes) {
    if (e.key == scancode) return Keystroke{0, e.scan};
  }
  // With NumLock on, the keypad's digits and period fall through to nullopt, leaving them to the
  // text input.
  if (!(mod & KMOD_NUM)) {
    for (const ScanEntry& e : kKeypadScanCodes) {
      if (e.key == scancode) return Keystroke{0, e.scan};
    }
  }
  return std::nullopt;
}
