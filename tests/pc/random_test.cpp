// The random generator, bit for bit.
#include "pc/random.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

namespace {

class RandomTest : public ::testing::Test {
 protected:
  void SetUp() override { RandomState = kRandomStartState; }
};

TEST_F(RandomTest, ThreeDrawsFromTheStartingState) {
  struct Draw {
    uint32_t state;
    float value;
  };
  const Draw draws[] = {{0xB49EC3, 0.7055475f}, {0x888E7A, 0.5334240f}, {0x945B55, 0.5795186f}};
  for (const Draw& d : draws) {
    const float value = NextRandom();
    EXPECT_EQ(RandomState, d.state);
    EXPECT_EQ(value, static_cast<float>(d.state) / 16777216.0f) << "exact quotient";
    EXPECT_FLOAT_EQ(value, d.value);
  }
}

TEST_F(RandomTest, ReseedThenDraw) {
  RandomSeedFromClock(43200.5f);
  EXPECT_EQ(RandomState, 0x58F500u);
  const float value = NextRandom();
  EXPECT_EQ(RandomState, 0xCCBFC3u);
  EXPECT_FLOAT_EQ(value, 0.79980105f);
  EXPECT_EQ(static_cast<int>(std::floor(value * 8.0f)) + 1, 7) << "bee direction";
}

// Reseeding replaces bits 8..23 from the widened double and keeps the low byte; the results
// agree with the single's own fields (w3 = (e + 896) * 16 + f >> 19, w2 = (f >> 3) & 0xFFFF).
TEST_F(RandomTest, ReseedKeepsTheLowByte) {
  struct Case {
    uint32_t before;
    float t;
    uint32_t after;
  };
  const Case cases[] = {
      {0xABCDEF, 0.0f, 0x0000EF},      // zero clears bits 8..23 only
      {0x050000, 43200.5f, 0x58F500},  // the worked example
      {0x1234FF, 1.0f, 0x3FF0FF},      // w2 0, w3 0x3FF0
      {0x000001, 86399.9921875f, 0x570A01},
  };
  for (const Case& c : cases) {
    RandomState = c.before;
    RandomSeedFromClock(c.t);
    EXPECT_EQ(RandomState, c.after) << c.t;
  }
}

}  // namespace
