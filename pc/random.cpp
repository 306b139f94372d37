// The generator: a 24-bit linear congruential step, reseeded from the bit pattern of a clock
// reading widened to a double.
#include "pc/random.h"

#include <cstring>

uint32_t RandomState = kRandomStartState;

namespace {

constexpr uint32_t kMultiplier = 0xFD43FD;
constexpr uint32_t kIncrement = 0xC39EC3;
constexpr uint32_t kStateMask = 0xFFFFFF;

}  // namespace

void RandomSeedFromClock(float t) {
  const double widened = t;
  uint64_t bits;
  std::memcpy(&bits, &widened, sizeof bits);  // std::bit_cast, which emscripten's libc++ lacks
  const uint32_t w2 = static_cast<uint32_t>(bits >> 32) & 0xFFFF;
  const uint32_t w3 = static_cast<uint32_t>(bits >> 48) & 0xFFFF;
  // The low byte is left alone: it carries over from the earlier draws.
  RandomState = (RandomState & 0xFF) | ((w2 ^ w3) << 8);
}

float NextRandom() {
  // 32-bit wrap-around keeps the low 24 bits of the product exact.
  RandomState = (RandomState * kMultiplier + kIncrement) & kStateMask;
  return static_cast<float>(RandomState) / 16777216.0f;
}
