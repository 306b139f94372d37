// Drives the tone player one tone-timer tick at a time, as the PC's timer interrupt did, and
// tells the sound renderer what the speaker does from that tick on. Beside it, what both
// speakers do with the sound's own copy of the tone player and with the blocks it renders.
#pragma once

#include <vector>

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

// Quieter than anything the renderer makes while a tone sounds, louder than its silence.
inline constexpr float kOnsetThreshold = 1e-3f;
// After this much silence with nothing to play the sound sleeps until the next tone: a sound
// device kept running on silence costs a share of a core for nothing.
inline constexpr int kQuietSamplesBeforeSleep = SquareWaveRenderer::kSampleRate / 2;

// Plays the game's queued tones on the sound's own player, whose commands then go nowhere.
void ApplyToneCommands(TonePlayer& player, const std::vector<TonePlayer::Command>& commands);
// Whether every one of the n samples is below the onset threshold.
bool SilentBlock(const float* samples, int n);
