#include "hosts/shared/tone_ticker.h"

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
  return line_;
}
