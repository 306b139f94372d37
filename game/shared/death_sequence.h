// The man stung, shown on the screen; the caller's step goes on and the turn loop sees
// PlayerDead afterwards. Below the player's turn and the bees, which both can end the man.
#pragma once

void DeathSequence();
