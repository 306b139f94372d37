// The man stung: the bell, the area round him wiped, the stung man, then the fallen one.
#include "game/shared/death_sequence.h"

#include "game/shared/game_state.h"
#include "game/shared/pictures.h"
#include "pc/clock.h"
#include "pc/screen.h"
#include "pc/text.h"
#include "pc/tones.h"

void DeathSequence() {
  PlayerDead = 1;
  RingBell();
  // XOR of a capture with itself blackens whatever was there, bees and crosshair included.
  CapturePicture(146, 134, 183, 186, ManBackdrop);
  DrawPicture(146, 134, ManBackdrop, DrawAction::Xor);
  DrawPicture(146, 139, GUY2, DrawAction::Xor);
  WaitSeconds(0.5f, ClockSeconds());
  DrawPicture(146, 139, GUY2, DrawAction::Xor);
  SetTextColour(4);
  PrintText("   You're DEAD", false);
  DrawPicture(146, 155, GUY3, DrawAction::Xor);
  WaitSeconds(1.5f, ClockSeconds());
}
