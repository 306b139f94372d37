// The coarse collision test: both buffers read four bytes at a time as singles, a collision
// where one group is nonzero in both. Decided on the bits so that no floating-point mode or
// compiler flag can change the answer.
#include <cstdint>

#include "game/bees/bees.h"
#include "pc/fatal.h"
#include "pc/program_end.h"
#include "pc/text.h"
#include "status/exit_status.h"

namespace {

// Comparing a NaN with zero is the invalid operation that the game reports as an overflow.
bool ElementSet(uint32_t bits) {
  const uint32_t exponent = (bits >> 23) & 0xFFu;
  const uint32_t fraction = bits & 0x7FFFFFu;
  if (exponent == 0xFFu && fraction != 0) FatalError(kOverflow);
  // Zero and minus zero compare equal to zero; denormals and infinities do not.
  return (bits & 0x7FFFFFFFu) != 0;
}

}  // namespace

int16_t SpriteCollides(const PictureBuffer& object, const PictureBuffer& backdrop) {
  const int lo1 = object.LowerBound(), hi1 = object.UpperBound();
  const int lo2 = backdrop.LowerBound(), hi2 = backdrop.UpperBound();
  if (lo2 != lo1 || hi2 != hi1) {
    PrintText("Error: Collision - The object and background", true);
    PrintText("graphics arrays have different dimensions.", true);
    // Ends like the normal end, but with a status that does not pass for success.
    throw ProgramEnd{kExitFailure, 0};
  }
  // The size header and the first row's first two planes are skipped.
  for (int k = lo1 + 2; k <= hi1; ++k) {
    if (ElementSet(object.Element(k)) && ElementSet(backdrop.Element(k))) return 1;
  }
  return 0;
}
