// What the world outside does to the emulated PC. Every host hands its input over as these
// events at the game's polls, on the game's thread, in the order they happened; one function
// applies them, so a live game, a scripted test and a replayed recording enter the PC alike.
#pragma once

#include <cstdint>

#include "pc/keyboard_queue.h"

struct HostEvent {
  enum class Kind : uint8_t {
    kPointer,  // the pointer moved to (x, y), mouse-driver units of the current mode
    kButton,   // button 0 (left) or 1 (right) went down or up
    kKeyDown,  // a key went down (modifiers alone included)
    kKey,      // a keystroke arrived for the keyboard buffer
    kClose,    // the player ended the program
  };
  Kind kind = Kind::kPointer;
  int16_t x = 0, y = 0;
  uint8_t button = 0;
  bool down = false;
  Keystroke key{};

  static HostEvent Pointer(int x, int y) {
    HostEvent e;
    e.kind = Kind::kPointer;
    e.x = static_cast<int16_t>(x);
    e.y = static_cast<int16_t>(y);
    return e;
  }
  static HostEvent Button(int button, bool down) {
    HostEvent e;
    e.kind = Kind::kButton;
    e.button = static_cast<uint8_t>(button);
    e.down = down;
    return e;
  }
  static HostEvent KeyDown() {
    HostEvent e;
    e.kind = Kind::kKeyDown;
    return e;
  }
  static HostEvent Key(Keystroke key) {
    HostEvent e;
    e.kind = Kind::kKey;
    e.key = key;
    return e;
  }
  static HostEvent Close() {
    HostEvent e;
    e.kind = Kind::kClose;
    return e;
  }
  bool operator==(const HostEvent&) const = default;
};

// Feeds the event to the mouse driver or the keyboard; a close throws ProgramEnd{kExitNormal, 0}.
void ApplyHostEvent(const HostEvent& event);

// Runs up to `ticks` ToneTimer ticks of the game's tone player and returns how many did anything:
// once the timer stops, further ticks change nothing until the game starts it again.
int64_t RunToneTicks(int64_t ticks);
