// Drives the tone player one tone-timer tick at a time, as the PC's timer interrupt did, and
// tells the sound renderer what the speaker does from that tick on.
#pragma once

#include "hosts/shared/square_wave.h"
#include "pc/tones.h"

class ToneTicker {
 public:
  explicit ToneTicker(TonePlayer& player) : player_(player) {}

  // One tick of the player.
  SpeakerLine Tick();

 private:
  TonePlayer& player_;
  SpeakerLine line_;
};
