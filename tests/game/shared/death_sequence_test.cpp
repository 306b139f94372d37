// The death sequence: the wipe round the man, the stung man for half a second, the message at
// the text cursor, the fallen man for a second and a half.
#include "game/shared/death_sequence.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "game/flow/game.h"
#include "game/shared/game_state.h"
#include "game/shared/pictures.h"
#include "pc/text.h"
#include "pc/tones.h"
#include "tests/support/game/play_support.h"

namespace {

using play::Pixels;

class DeathSequenceTest : public play::PlayTest {
 protected:
  DeathSequenceTest() : PlayTest(play::SceneOptions{false, true}) {}

  // The play screen with a bee and the crosshair reaching into the man's rectangle.
  void Scene() {
    Playfield(296, 140);  // crosshair at (146, 138)
    PlaceBee(0, 136, 170);
  }
};

TEST_F(DeathSequenceTest, WipesTheManShowsHimStungThenFallen) {
  Scene();
  const Pixels before = play::Snapshot();
  Pixels wiped = before;
  play::FillInto(wiped, 146, 134, 183, 186, 0);
  Pixels stung = wiped;
  play::XorInto(stung, GUY2, 146, 139);
  Pixels fallen = wiped;
  play::XorInto(fallen, GUY3, 146, 155);

  // The screen at every clock step, without the message row.
  std::vector<Pixels> steps;
  int64_t tick = play::TickIndex(host);
  host.on_poll = [&] {
    if (play::TickIndex(host) == tick) return;
    tick = play::TickIndex(host);
    steps.push_back(play::Snapshot());
    play::FillInto(steps.back(), 0, 0, 319, 7, 0);
  };
  // A tone still sounding holds the bell back, not the first wait.
  PlayTone(500, 2.0f);
  ASSERT_FALSE(RunUntilEnd(DeathSequence).has_value());
  host.on_poll = nullptr;

  EXPECT_EQ(PlayerDead, 1);
  std::size_t k = 0;
  while (k < steps.size() && steps[k] == before) ++k;
  const std::size_t stung_from = k;
  while (k < steps.size() && steps[k] == stung) ++k;
  const std::size_t fallen_from = k;
  while (k < steps.size() && steps[k] == fallen) ++k;
  EXPECT_EQ(k, steps.size()) << "an unexpected screen at step " << k;
  EXPECT_GE(stung_from, 2u) << "the bell waits for the tone";
  // Over half a second and over a second and a half, in steps of 0.055 s.
  EXPECT_GE(fallen_from - stung_from, 9u);
  EXPECT_LE(fallen_from - stung_from, 11u);
  EXPECT_GE(k - fallen_from, 27u);
  EXPECT_LE(k - fallen_from, 29u);

  Pixels screen = play::Snapshot();
  play::FillInto(screen, 0, 0, 319, 7, 0);
  EXPECT_EQ(play::Difference(fallen, screen), "");
  EXPECT_EQ(CurrentTextState().colour, 4);
}

struct Message {
  int kills;  // printed on row 25 before, as the kill count does; -1 for none
  int row;
  std::string row_text;
  int column_after;
};

void PrintTo(const Message& c, std::ostream* os) {
  *os << c.kills << " kills";
}

class MessageTest : public DeathSequenceTest, public ::testing::WithParamInterface<Message> {};

TEST_P(MessageTest, FollowsTheTextCursor) {
  const Message& c = GetParam();
  Scene();
  if (c.kills >= 0) {
    SetTextColour(2);
    MoveTextCursor(25, 1);
    PrintText("Number of Bees killed ", false);
    PrintNumber(static_cast<int16_t>(c.kills));
  }
  ASSERT_FALSE(RunUntilEnd(DeathSequence).has_value());
  // The fallen man, drawn after the message, reaches into row 24 further right.
  EXPECT_EQ(RowText(c.row).substr(0, c.row_text.size()), c.row_text);
  EXPECT_EQ(CurrentTextState().row, c.row);
  EXPECT_EQ(CurrentTextState().column, c.column_after);
}

INSTANTIATE_TEST_SUITE_P(Cursor, MessageTest,
                         ::testing::Values(Message{-1, 1, "   You're DEAD", 15},
                                           Message{5, 25, "Number of Bees killed  5    You're DEAD",
                                                   40},
                                           Message{100, 24, "   You're DEAD", 15}));

// A shot at the man in the slice after a sting: the capture holds the fallen man, the second
// wipe takes him, and the fallen man's last row, outside the rectangle, is XORed back.
TEST_F(DeathSequenceTest, RunsAgainAfterASting) {
  Scene();
  Pixels expected = play::Snapshot();
  play::FillInto(expected, 146, 134, 183, 186, 0);
  play::XorInto(expected, GUY3, 146, 155);
  play::FillInto(expected, 146, 134, 183, 186, 0);
  play::XorInto(expected, GUY3, 146, 155);
  ASSERT_FALSE(RunUntilEnd([] {
                 DeathSequence();
                 DeathSequence();
               }).has_value());
  EXPECT_EQ(RowText(1), "   You're DEAD   You're DEAD");
  Pixels screen = play::Snapshot();
  play::FillInto(screen, 0, 0, 319, 7, 0);
  play::FillInto(expected, 0, 0, 319, 7, 0);
  EXPECT_EQ(play::Difference(expected, screen), "");
}

}  // namespace
