// The bees: the wave release, one bee step, the sting check and the coarse collision test.
#pragma once

#include <cstdint>

#include "pc/picture_buffer.h"

// Four new bees fly out from (50,50) and stand at x 230, 180, 130, 90, y 66.
void ReleaseWave();
// One step of bee i, then the player's slice.
void MoveBee(int16_t i);
// After a collision: the death sequence when bee i is in the man's box, else the bee is removed.
void StingCheck(int16_t i);
// 1 when the object and the backdrop have data in the same four-byte group, else 0.
int16_t SpriteCollides(const PictureBuffer& object, const PictureBuffer& backdrop);
