// The keyboard buffer, filled by the host at the game's polls and emptied by the game.
#include "pc/keyboard_queue.h"

#include "pc/host_attachment.h"
#include "pc/input_asked.h"

void KeyboardQueue::Reset() {
  head_ = 0;
  count_ = 0;
  key_downs_ = 0;
}

bool KeyboardQueue::Push(Keystroke key) {
  if (count_ == kCapacity) return false;
  // The ring's next free slot: with head_ 13 and count_ 4 the key lands in slot 2.
  keys_[(head_ + count_) % kCapacity] = key;
  ++count_;
  return true;
}

bool KeyboardQueue::Take(Keystroke* key) {
  if (count_ == 0) return false;
  *key = keys_[head_];
  head_ = (head_ + 1) % kCapacity;
  --count_;
  return true;
}

// Leaves key_downs_ alone, so a caller comparing KeyDownCount readings is not disturbed by
// emptying the buffer.
void KeyboardQueue::Clear() {
  head_ = 0;
  count_ = 0;
}

int KeyboardQueue::Count() const {
  return count_;
}

void KeyboardQueue::KeyWentDown() {
  ++key_downs_;
}

uint32_t KeyboardQueue::KeyDownCount() const {
  return key_downs_;
}

KeyboardQueue& Keyboard() {
  static KeyboardQueue queue;
  return queue;
}

bool ReadKeystroke(Keystroke* key) {
  // Noted before the poll, so a host that looks during Poll knows a keystroke is wanted; one
  // pushed there is taken at once.
  NoteInputAsked(InputAsked::kKeystroke);
  CurrentHost().Poll();
  return Keyboard().Take(key);
}
