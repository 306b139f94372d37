#include "pc/picture_buffer.h"

#include <new>

#include "pc/fatal.h"

void PictureBuffer::Create(int upper_bound) {
  if (upper_bound < 0) FatalError(kIllegalFunctionCall);
  try {
    // A fresh vector rather than assign(): a failed allocation leaves the old array whole.
    std::vector<uint8_t> bytes(4 * (static_cast<std::size_t>(upper_bound) + 1), 0);
    bytes_.swap(bytes);
  } catch (const std::bad_alloc&) {
    FatalError(kOutOfMemory);
  }
}
