// The PC's keyboard buffer: 15 keystrokes, a key typed into a full buffer is dropped. Hosts push
// keystrokes and key-down events at the game's polls, on the game's thread; the game takes them.
#pragma once

#include <cstdint>

struct Keystroke {
  uint8_t character;  // code page 437 byte; 0 for keys without a character
  uint8_t scan;       // PC scan code, used when character is 0
  bool operator==(const Keystroke&) const = default;
};

class KeyboardQueue {
 public:
  static constexpr int kCapacity = 15;

  void Reset();
  // A typed key; false when the buffer was full and the key was dropped.
  bool Push(Keystroke key);
  // Takes the oldest keystroke; false when none is waiting.
  bool Take(Keystroke* key);
  // Throws away every waiting keystroke.
  void Clear();
  int Count() const;

  // Any key going down, shift, control and alt alone included.
  void KeyWentDown();
  uint32_t KeyDownCount() const;

 private:
  Keystroke keys_[kCapacity] = {};
  int head_ = 0;
  int count_ = 0;
  uint32_t key_downs_ = 0;
};

KeyboardQueue& Keyboard();

// Takes one keystroke after polling the host once; the game's keyboard reads go through here.
bool ReadKeystroke(Keystroke* key);
