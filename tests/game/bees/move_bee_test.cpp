// One bee step: the eight directions, the flap, the bounce off whatever shows at the new place,
// the sting inside the man's box, and a step off the screen.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "game/bees/bees.h"
#include "game/shared/bee_table.h"
#include "game/shared/game_state.h"
#include "game/shared/pictures.h"
#include "pc/mouse_driver.h"
#include "pc/text.h"
#include "tests/support/game/play_support.h"

namespace {

using play::Pixels;

const PictureBuffer& Shows(float frame) {
  return frame == 1.0f ? BEE2 : BEE3;
}
const PictureBuffer& MovesAs(float frame) {
  return frame == 1.0f ? BEE3 : BEE2;
}

struct FreeStep {
  int d;
  float frame;
  int dx, dy;  // in steps
};

void PrintTo(const FreeStep& c, std::ostream* os) {
  *os << "direction " << c.d << ", frame " << c.frame;
}

class FreeStepTest : public play::PlayTest, public ::testing::WithParamInterface<FreeStep> {};

TEST_P(FreeStepTest, MovesOneStepThatWayAsTheOtherWingPicture) {
  const FreeStep& c = GetParam();
  Playfield();
  PlaceBee(0, 130, 66, c.frame);
  const Pixels before = play::Snapshot();

  ForceDirection(c.d);
  ASSERT_FALSE(RunUntilEnd([] { MoveBee(0); }).has_value());

  EXPECT_EQ(LastDirection(), c.d);
  const float x = 130.0f + 16.0f * c.dx, y = 66.0f + 16.0f * c.dy;
  EXPECT_EQ(BeeX[0], x);
  EXPECT_EQ(BeeY[0], y);
  EXPECT_EQ(BeeFrame[0], c.frame == 1.0f ? 0.0f : 1.0f);
  EXPECT_EQ(PlayerDead, 0);
  Pixels expected = before;
  play::XorInto(expected, Shows(c.frame), 130, 66);
  play::XorInto(expected, MovesAs(c.frame), static_cast<int>(x), static_cast<int>(y));
  EXPECT_EQ(play::Difference(expected, play::Snapshot()), "");
}

INSTANTIATE_TEST_SUITE_P(Directions, FreeStepTest,
                         ::testing::Values(FreeStep{1, 1, 1, 0}, FreeStep{2, 1, -1, 0},
                                           FreeStep{3, 1, 0, 1}, FreeStep{4, 1, 0, -1},
                                           FreeStep{5, 1, 1, 1}, FreeStep{6, 1, -1, 1},
                                           FreeStep{7, 1, -1, -1}, FreeStep{8, 1, 1, -1},
                                           FreeStep{1, 0, 1, 0}, FreeStep{7, 0, -1, -1}));

struct Bounce {
  const char* name;
  float x, y;
  int d;
  float other_x, other_y;  // another bee in play, when other_x >= 0
  int16_t aim_x, aim_y;    // where the mouse and the crosshair stand
};

void PrintTo(const Bounce& c, std::ostream* os) {
  *os << c.name;
}

class BounceTest : public play::PlayTest, public ::testing::WithParamInterface<Bounce> {};

// The bee stays, its wings change, and the player still gets the slice (the crosshair follows
// the mouse, moved meanwhile).
TEST_P(BounceTest, StaysOnItsPlaceWithTheOtherWingPicture) {
  const Bounce& c = GetParam();
  Playfield(c.aim_x, c.aim_y);
  if (c.other_x >= 0) PlaceBee(1, c.other_x, c.other_y);
  PlaceBee(0, c.x, c.y);
  const Pixels before = play::Snapshot();

  ForceDirection(c.d);
  ASSERT_FALSE(RunUntilEnd([&] {
                 host.At(host.Elapsed() + 10 * 100'000, [] { Mouse().MoveTo(40, 190); });
                 MoveBee(0);
               }).has_value());

  EXPECT_EQ(LastDirection(), c.d);
  EXPECT_EQ(BeeX[0], c.x);
  EXPECT_EQ(BeeY[0], c.y);
  EXPECT_EQ(BeeFrame[0], 0.0f);
  EXPECT_EQ(PlayerDead, 0);
  EXPECT_EQ(MouseX, 40);
  EXPECT_EQ(MouseY, 190);
  Pixels expected = before;
  play::XorInto(expected, BEE2, static_cast<int>(c.x), static_cast<int>(c.y));
  play::XorInto(expected, BEE3, static_cast<int>(c.x), static_cast<int>(c.y));
  play::XorInto(expected, AIM, (c.aim_x - 4) / 2, c.aim_y - 2);
  play::XorInto(expected, AIM, (40 - 4) / 2, 190 - 2);
  EXPECT_EQ(play::Difference(expected, play::Snapshot()), "");
}

INSTANTIATE_TEST_SUITE_P(
    Obstacles, BounceTest,
    ::testing::Values(Bounce{"the frame", 22, 66, 2, -1, 0, 328, 128},
                      Bounce{"the frame, diagonally", 22, 18, 7, -1, 0, 328, 128},
                      Bounce{"the frame on one axis only", 22, 66, 6, -1, 0, 328, 128},
                      Bounce{"another bee", 130, 66, 1, 146, 66, 328, 128},
                      Bounce{"another bee, diagonally", 130, 66, 8, 146, 50, 328, 128},
                      Bounce{"the crosshair", 130, 66, 1, -1, 0, 304, 72},
                      Bounce{"the man, just outside his box", 121, 143, 1, -1, 0, 600, 20}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

struct Sting {
  const char* name;
  bool man;       // the man is in the scene
  float x, y;     // the bee's place before its step down
  float other_y;  // another bee at (x, other_y) when >= 0
  int16_t aim_x, aim_y;
  bool stings;
};

void PrintTo(const Sting& c, std::ostream* os) {
  *os << c.name;
}

class StingTest : public play::PlayTest, public ::testing::WithParamInterface<Sting> {
 protected:
  StingTest() : PlayTest(play::SceneOptions{true, GetParam().man}) {}
};

// Every case steps down, from outside or inside the man's box into it.
TEST_P(StingTest, StingsOnlyAfterACollisionInTheBox) {
  const Sting& c = GetParam();
  Playfield(c.aim_x, c.aim_y);
  if (c.other_y >= 0) PlaceBee(1, c.x, c.other_y);
  PlaceBee(0, c.x, c.y);

  ForceDirection(3);
  ASSERT_FALSE(RunUntilEnd([] { MoveBee(0); }).has_value());

  EXPECT_EQ(PlayerDead, c.stings ? 1 : 0);
  // After a sting the step is undone all the same; without a collision the bee stays below.
  EXPECT_EQ(BeeX[0], c.x);
  EXPECT_EQ(BeeY[0], c.stings ? c.y : c.y + 16.0f);
  EXPECT_EQ(BeeFrame[0], 0.0f);
  // The death message went to the top-left corner.
  EXPECT_EQ(CurrentTextState().column, c.stings ? 15 : 1);
}

INSTANTIATE_TEST_SUITE_P(
    Steps, StingTest,
    ::testing::Values(Sting{"onto the man", true, 150, 114, -1, 600, 20, true},
                      Sting{"into an empty box", false, 150, 114, -1, 600, 20, false},
                      Sting{"onto another bee in the box", false, 150, 130, 146, 600, 20, true},
                      Sting{"onto the crosshair in the box", false, 150, 130, -1, 312, 152, true}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

// Bee 1 at the edge of the man's box stops bee 0; the wipe of the death sequence takes only what
// lies inside its rectangle, and the undone step shows bee 0 at its old place too.
TEST_F(BounceTest, AStingLeavesTheBeeShownAtBothPlaces) {
  Playfield(600, 20);
  PlaceBee(1, 138, 140);
  PlaceBee(0, 138, 114);
  ForceDirection(3);
  ASSERT_FALSE(RunUntilEnd([] { MoveBee(0); }).has_value());
  ASSERT_EQ(PlayerDead, 1);

  Pixels expected(320 * 200, 0);
  play::XorInto(expected, BEE2, 138, 140);
  play::XorInto(expected, BEE3, 138, 130);
  play::XorInto(expected, BEE3, 138, 114);
  play::FillInto(expected, 146, 134, 183, 186, 0);
  const Pixels screen = play::Snapshot();
  for (int y = 100; y < 155; ++y)
    for (int x = 130; x < 190; ++x)
      ASSERT_EQ(screen[y * 320 + x], expected[y * 320 + x]) << x << "," << y;
}

struct BoxEdge {
  float x, y, frame;
  bool inside;
};

void PrintTo(const BoxEdge& c, std::ostream* os) {
  *os << "(" << c.x << ", " << c.y << ") frame " << c.frame;
}

class StingCheckTest : public play::PlayTest, public ::testing::WithParamInterface<BoxEdge> {
 protected:
  StingCheckTest() : PlayTest(play::SceneOptions{true, false}) {}
};

// Called as after a collision, with the moving picture drawn at the new place: inside the box
// the man dies and nothing is removed; outside, the picture of the step's frame goes again.
TEST_P(StingCheckTest, TheBoxHoldsItsEdges) {
  const BoxEdge& c = GetParam();
  Playfield(600, 20);
  const Pixels before = play::Snapshot();
  BeeX[2] = c.x;
  BeeY[2] = c.y;
  BeeFrame[2] = c.frame;
  const PictureBuffer* moving = c.frame == 1.0f ? &BEE3 : c.frame == 0.0f ? &BEE2 : nullptr;
  // A bee can stand no lower than 185; the box reaches 190 all the same.
  if (moving != nullptr && c.y <= 185) DrawPicture(c.x, c.y, *moving, DrawAction::Xor);

  ASSERT_FALSE(RunUntilEnd([] { StingCheck(2); }).has_value());

  EXPECT_EQ(PlayerDead, c.inside ? 1 : 0);
  if (!c.inside) {
    EXPECT_EQ(play::Difference(before, play::Snapshot()), "");
  }
}

INSTANTIATE_TEST_SUITE_P(Edges, StingCheckTest,
                         ::testing::Values(BoxEdge{138, 150, 1, true}, BoxEdge{173, 150, 0, true},
                                           BoxEdge{150, 120, 1, true}, BoxEdge{150, 190, 1, true},
                                           BoxEdge{137, 150, 1, false}, BoxEdge{174, 150, 0, false},
                                           BoxEdge{150, 119, 1, false}, BoxEdge{150, 100, 0, false},
                                           BoxEdge{150, 100, 2, false}));

struct OffScreen {
  float x, y;
  int d;
};

void PrintTo(const OffScreen& c, std::ostream* os) {
  *os << "(" << c.x << ", " << c.y << ") direction " << c.d;
}

class OffScreenTest : public play::PlayTest, public ::testing::WithParamInterface<OffScreen> {
 protected:
  OffScreenTest() : PlayTest(play::SceneOptions{false, true}) {}
};

TEST_P(OffScreenTest, EndsWithIllegalFunctionCallAtTheDrawing) {
  const OffScreen& c = GetParam();
  Playfield();
  PlaceBee(0, c.x, c.y);
  ForceDirection(c.d);
  const auto end = RunUntilEnd([] { MoveBee(0); });
  ASSERT_TRUE(end.has_value());
  EXPECT_EQ(end->status, 5);
  EXPECT_EQ(end->error_code, 5);
  EXPECT_EQ(LastDirection(), c.d);
}

INSTANTIATE_TEST_SUITE_P(Edges, OffScreenTest,
                         ::testing::Values(OffScreen{2, 50, 2}, OffScreen{50, 2, 4},
                                           OffScreen{2, 2, 7}, OffScreen{290, 50, 1},
                                           OffScreen{298, 50, 1}, OffScreen{50, 178, 3},
                                           OffScreen{298, 178, 5}, OffScreen{290, 2, 8}));

// On the framed scene the square off the edge also overlaps the frame; the drawing fails first.
TEST_F(BounceTest, AStepOffTheScreenFailsEvenWhereItWouldCollide) {
  Playfield();
  PlaceBee(0, 6, 66);
  ForceDirection(2);
  const auto end = RunUntilEnd([] { MoveBee(0); });
  ASSERT_TRUE(end.has_value());
  EXPECT_EQ(end->error_code, 5);
}

}  // namespace
