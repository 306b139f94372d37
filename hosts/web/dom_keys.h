// A key of the browser's keyboard events as the PC keyboard gave it. The events name a key twice:
// `key` for what it means in the player's layout (a typed character, or a name such as "Enter"),
// `code` for where it sits ("KeyA", "Numpad7"), so typed characters honour the layout and keys
// without a character are known by their place.
#pragma once

#include <optional>
#include <string_view>

#include "pc/keyboard_queue.h"

struct DomModifiers {
  bool ctrl = false, alt = false, shift = false, meta = false;
};

// Enter, Backspace, Tab, Escape and Ctrl+letter give their control code; function, cursor and
// editing keys (the keypad's too, while NumLock makes them so) give 0 and the PC scan code; a
// typed character gives its code page 437 byte. Modifiers, keys unknown to the PC and characters
// outside code page 437 give nothing.
std::optional<Keystroke> KeystrokeForDomKey(std::string_view key, std::string_view code,
                                            DomModifiers mods);

// F11 and Alt+Enter switch full screen; the game never sees them.
bool IsDomFullscreenToggle(std::string_view key, std::string_view code, DomModifiers mods);

// Whether the browser's own meaning of the key should be kept: its shortcuts (with Ctrl or the
// meta key), reload and the developer tools.
bool KeepsBrowserMeaning(std::string_view key, DomModifiers mods);
