/*
 * Turns the player's tick results into a speaker line that holds from one tick to the next, and
 * gives the sound side its command replay and silence test.
 */
#include "hosts/shared/tone_ticker.h"

#include <algorithm>
#include <cmath>

SpeakerLine ToneTicker::Tick() {
  const TonePlayer::TickResult result = player_.Tick();
  if (result.stopped) {
    line_ = SpeakerLine{};
  } else if (result.started) {
    line_ = SpeakerLine{true, result.started->divisor};
  } else if (!player_.SpeakerOn()) {
    // Silenced by the game between ticks (a tone of duration 0).
    line_ = SpeakerLine{};
  }
  // A tick that neither starts nor stops a tone returns the previous line while the speaker is on.
  return line_;
}

void ApplyToneCommands(TonePlayer& player, const std::vector<TonePlayer::Command>& commands) {
  for (const TonePlayer::Command& c : commands) {
    if (c.kind == TonePlayer::Command::Kind::kEnqueue) {
      player.Enqueue(c.tone);
    } else {
      player.Silence();
    }
  }
  player.TakeCommands();  // this copy tells nobody
}

bool SilentBlock(const float* samples, int n) {
  // An empty block counts as silent.
  return std::all_of(samples, samples + n, [](float v) { return std::fabs(v) <= kOnsetThreshold; });
}
