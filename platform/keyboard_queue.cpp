// The keyboard buffer, filled from the host's input thread and emptied by the game.
#include "platform/keyboard_queue.h"

#include "platform/machine.h"

void KeyboardQueue::Reset() {
  std::lock_guard lock(mutex_);
  head_ = 0;
  count_ = 0;
  key_downs_ = 0;
}

bool KeyboardQueue::Push(Keystroke key) {
  std::lock_guard lock(mutex_);
  if (count_ == kCapacity) return false;
  // The new key goes just past the newest one, wrapping at the end: with head_ at the last slot
  // and one key held, it lands in slot 0.
  keys_[(head_ + count_) % kCapacity] = key;
  ++count_;
  return true;
}

bool KeyboardQueue::Take(Keystroke* key) {
  std::lock_guard lock(mutex_);
  if (count_ == 0) return false;
  *key = keys_[head_];
  head_ = (head_ + 1) % kCapacity;
  --count_;
  return true;
}

void KeyboardQueue::Clear() {
  std::lock_guard lock(mutex_);
  // The key-down count stays as it is; only Reset zeroes it.
  head_ = 0;
  count_ = 0;
}

int KeyboardQueue::Count() const {
  std::lock_guard lock(mutex_);
  return count_;
}

void KeyboardQueue::KeyWentDown() {
  std::lock_guard lock(mutex_);
  // Counted apart from the buffer, so a key that yields no keystroke, or finds the buffer full,
  // still ends WaitForKey.
  ++key_downs_;
}

uint32_t KeyboardQueue::KeyDownCount() const {
  std::lock_guard lock(mutex_);
  return key_downs_;
}

KeyboardQueue& Keyboard() {
  static KeyboardQueue queue;
  return queue;
}

bool ReadKeystroke(Keystroke* key) {
  CurrentHost().Poll();
  return Keyboard().Take(key);
}
