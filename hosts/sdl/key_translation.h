// Host keys that type no text: the keystroke the PC keyboard gave for them. Typed characters
// come through the host's text input instead, so keyboard layouts are honoured.
#pragma once

#include <SDL.h>

#include <optional>

#include "pc/keyboard_queue.h"

// Enter, Backspace, Tab, Escape and Ctrl+letter give their control code; function, cursor and
// editing keys (the keypad's too while NumLock is off) give 0 and the PC scan code. Keys that
// type text, modifiers and keys unknown to the PC give nothing.
std::optional<Keystroke> KeystrokeForKey(SDL_Keycode sym, SDL_Scancode scancode, Uint16 mod);

// Alt+Enter and F11 switch fullscreen; the game never sees them.
bool IsFullscreenToggle(SDL_Keycode sym, Uint16 mod);
