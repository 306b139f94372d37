// Every picture buffer of the game, and their creation and loading at start-up.
#pragma once

#include "game/shared/picture_sizes.h"
#include "pc/picture_buffer.h"

extern PictureBuffer AIM, BEE1, BEE, BEE2, BeeBackdrop, BEE3, POW, BlankTile, GUY2, GUY3, STUNG,
    ManBackdrop;

// Selects the 640x350 mode, clears it, creates every buffer, loads the nine picture files from
// the current directory and captures BlankTile.
void LoadPictures();
