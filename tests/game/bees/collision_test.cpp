// The coarse collision test over four-byte groups, as a table of bit patterns.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "game/bees/bees.h"
#include "hosts/sim/sim_host.h"
#include "pc/picture_buffer.h"
#include "pc/power_on.h"
#include "pc/program_end.h"
#include "pc/screen.h"
#include "pc/text.h"
#include "tests/support/game/play_support.h"

namespace {

using Groups = std::vector<std::pair<int, uint32_t>>;  // element index, its 32 bits

// Writes the element least significant byte first, whatever the byte order of the machine running
// the test. Element 9 with bits 0x00000080 puts 0x80 into byte 36, which is pixel 0 of the row's
// first plane.
void SetElement(PictureBuffer& buffer, int k, uint32_t bits) {
  uint8_t* p = buffer.Bytes() + 4 * k;
  for (int b = 0; b < 4; ++b) p[b] = static_cast<uint8_t>(bits >> (8 * b));
}

// Negated so that one int can hold a program end beside the return values 0 and 1.
constexpr int kOverflowEnd = -6;  // the expected result: the program ends with code 6

struct CollisionCase {
  const char* name;
  // Elements not listed, here and in the backdrop, keep what Create left in them.
  Groups object;
  Groups backdrop;
  int expected;  // 1, 0 or kOverflowEnd
};

// Row r's planes 0 and 1 are element 2r + 1, planes 2 and 3 element 2r + 2; within an element
// bytes 0-1 are the first plane's (pixel 0 in bit 7), bytes 2-3 the second's.
const CollisionCase kCases[] = {
    {"nothing anywhere", {}, {}, 0},
    {"minus zero in the object is empty", {{5, 0x80000000u}}, {{5, 0x0000FFFFu}}, 0},
    {"minus zero in the backdrop is empty", {{5, 0x00000001u}}, {{5, 0x80000000u}}, 0},
    {"denormals are set", {{5, 0x00000001u}}, {{5, 0x00400000u}}, 1},
    {"infinities are set", {{4, 0x7F800000u}}, {{4, 0xFF800000u}}, 1},
    {"object pixel 0 plane 0 meets backdrop pixel 14 plane 1 in one group",
     {{9, 0x00000080u}},
     {{9, 0x02000000u}},
     1},
    {"same pixel in planes 0-1 and in planes 2-3 never meets",
     {{9, 0x00000010u}},
     {{10, 0x00000010u}},
     0},
    {"the size header is not compared", {{0, 0x000F000Fu}}, {{0, 0x000F000Fu}}, 0},
    {"element 1 is not compared", {{1, 0x0000FFFFu}}, {{1, 0x0000FFFFu}}, 0},
    {"element 2 is the first compared", {{2, 0x000000FFu}}, {{2, 0x000000FFu}}, 1},
    {"the upper bound is compared", {{61, 0x3F800000u}}, {{61, 0x3F800000u}}, 1},
    {"groups that meet nowhere", {{3, 1u}, {8, 1u}}, {{4, 1u}, {7, 1u}}, 0},
    {"NaN in the object ends the program", {{7, 0x7FC00000u}}, {}, kOverflowEnd},
    {"NaN in the backdrop under a set object element ends the program",
     {{7, 0x00000001u}},
     {{7, 0x7F800001u}},
     kOverflowEnd},
    {"NaN in the backdrop under an empty object element is never examined",
     {{8, 0x00000001u}},
     {{7, 0xFFC00000u}, {8, 0x00000001u}},
     1},
    {"the first match decides before a later NaN",
     {{3, 0x00000001u}, {9, 0x7FC00000u}},
     {{3, 0x00000001u}},
     1},
};

void PrintTo(const CollisionCase& c, std::ostream* os) {
  *os << c.name;
}

class CollisionTest : public ::testing::TestWithParam<CollisionCase> {
 protected:
  void SetUp() override {
    StartPc(host_);
    SetScreenMode(ScreenMode::Mode320x200);
  }
  SimHost host_;
};

TEST_P(CollisionTest, DecidesOnTheBitsOfEachGroup) {
  const CollisionCase& c = GetParam();
  PictureBuffer object, backdrop;
  // Both buffers get the same bound, because different bounds end the program before anything is
  // compared. Bound 61 makes element 61 the last one, bytes 244 to 247, which the upper-bound case
  // sets.
  object.Create(61);
  backdrop.Create(61);
  for (auto [k, bits] : c.object) SetElement(object, k, bits);
  for (auto [k, bits] : c.backdrop) SetElement(backdrop, k, bits);

  // No case expects -100, so a result that was never assigned fails the last check.
  int result = -100;
  const std::optional<ProgramEnd> end =
      RunUntilEnd([&] { result = SpriteCollides(object, backdrop); });
  if (end) {
    // An overflow, code 6, becomes -6 and equals kOverflowEnd. An end in a case that expects 0 or
    // 1 gives a negative result and fails below.
    result = -end->error_code;
    EXPECT_EQ(end->status, 6);
  }
  EXPECT_EQ(result, c.expected) << c.name;
}

// Tests are numbered because the case names hold spaces, which gtest does not accept in a test
// name; PrintTo and the failure message give the readable name.
INSTANTIATE_TEST_SUITE_P(Patterns, CollisionTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(CollisionBoundsTest, DifferentBoundsPrintTwoLinesAndEndWithAFailingStatus) {
  SimHost host;
  StartPc(host);
  SetScreenMode(ScreenMode::Mode320x200);
  PictureBuffer object, backdrop;
  object.Create(61);
  backdrop.Create(30);
  const std::optional<ProgramEnd> end = RunUntilEnd([&] { SpriteCollides(object, backdrop); });
  ASSERT_TRUE(end.has_value()) << "returned";
  EXPECT_NE(end->status, 0);
  // Status and code part here: the status is non-zero while the error code stays 0, whereas a NaN
  // gives 6 for both.
  EXPECT_EQ(end->error_code, 0);
  // Each line wraps at 40 columns and ends its line.
  EXPECT_EQ(RowText(1), "Error: Collision - The object and backgr");
  EXPECT_EQ(RowText(2), "ound");
  EXPECT_EQ(RowText(3), "graphics arrays have different dimension");
  EXPECT_EQ(RowText(4), "s.");
  // The second message also ends its line, so the cursor waits at the start of the row below "s.".
  EXPECT_EQ(CurrentTextState().row, 5);
  EXPECT_EQ(CurrentTextState().column, 1);
}

// Bound 1 leaves only elements 0 and 1, and the comparison starts at element 2. Both are set alike
// in the two buffers, so a loop that looked at either would report a collision.
TEST(CollisionBoundsTest, TooFewElementsForTheLoopIsNoCollision) {
  SimHost host;
  StartPc(host);
  PictureBuffer object, backdrop;
  object.Create(1);
  backdrop.Create(1);
  for (int k = 0; k < 2; ++k) {
    SetElement(object, k, 0x3F800000u);
    SetElement(backdrop, k, 0x3F800000u);
  }
  EXPECT_EQ(SpriteCollides(object, backdrop), 0);
}

}  // namespace
