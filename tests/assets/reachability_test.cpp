// The frame of the play picture keeps every bee on the screen: a bee's step is drawn before it
// is tested, so a step onto a square not wholly on the screen ends the game. Walking every
// square a bee can reach, under the game's own collision test and with the worst wiping that
// shots can do, proves no such step is ever tried.
#include <cstdio>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "game/bees/bees.h"
#include "pc/text.h"
#include "tests/assets/shipped_pictures.h"

namespace {

constexpr int kStep = 16;
constexpr int kSide = 15;
constexpr int kStartY = 66;
constexpr int kStartX[] = {230, 180, 130, 90};
// Fewer squares than this would make a cramped game.
constexpr std::size_t kRoomy = 80;

struct Square {
  int x, y;
  auto operator<=>(const Square&) const = default;
};

bool WhollyOnScreen(Square s) {
  return s.x >= 0 && s.y >= 0 && s.x + kSide - 1 <= 319 && s.y + kSide - 1 <= 199;
}

// A square the game counts as the man's: a collision there stings him.
bool InStingBox(Square s) {
  return s.x >= 138 && s.x <= 173 && s.y >= 120 && s.y <= 190;
}

struct Walk {
  std::set<Square> reached;
  std::vector<std::pair<Square, Square>> escapes;  // from a reached square off the screen
  int stings = 0;                                  // blocked steps into the man's box
};

// A step is taken unless the square collides with both wing frames: the bee may show either.
Walk WalkFrom(Square start, PictureBuffer& backdrop) {
  Walk walk;
  walk.reached.insert(start);
  std::vector<Square> todo = {start};
  while (!todo.empty()) {
    const Square from = todo.back();
    todo.pop_back();
    for (int dx = -kStep; dx <= kStep; dx += kStep) {
      for (int dy = -kStep; dy <= kStep; dy += kStep) {
        const Square to = {from.x + dx, from.y + dy};
        if (to == from) continue;
        if (!WhollyOnScreen(to)) {
          walk.escapes.emplace_back(from, to);
          continue;
        }
        if (walk.reached.contains(to)) continue;
        CapturePicture(static_cast<float>(to.x), static_cast<float>(to.y),
                       static_cast<float>(to.x + kSide - 1), static_cast<float>(to.y + kSide - 1),
                       backdrop);
        if (SpriteCollides(BEE2, backdrop) != 0 && SpriteCollides(BEE3, backdrop) != 0) {
          if (InStingBox(to)) ++walk.stings;
          continue;
        }
        walk.reached.insert(to);
        todo.push_back(to);
      }
    }
  }
  return walk;
}

// Kill count on the bottom row, or none before the first kill.
class ReachabilityTest : public ShippedPictures, public ::testing::WithParamInterface<int> {};

TEST_P(ReachabilityTest, NoBeeCanStepOffTheScreen) {
  DrawPlayPicture();
  if (GetParam() > 0) {
    SetTextColour(2);
    MoveTextCursor(25, 1);
    PrintText("Number of Bees killed ", false);
    PrintNumber(static_cast<int16_t>(GetParam()));
  }
  PictureBuffer backdrop;
  backdrop.Create(61);

  // Every square some bee reaches may hold a bee that gets shot and blanked: wipe them all and
  // walk again, until the walks reach nothing new.
  std::set<Square> wiped;
  std::vector<Walk> walks;
  for (;;) {
    walks.clear();
    std::set<Square> all;
    for (int x : kStartX) {
      walks.push_back(WalkFrom({x, kStartY}, backdrop));
      all.insert(walks.back().reached.begin(), walks.back().reached.end());
    }
    bool grew = false;
    for (Square s : all) {
      if (!wiped.insert(s).second) continue;
      DrawPicture(static_cast<float>(s.x), static_cast<float>(s.y), BlankTile, DrawAction::Pset);
      grew = true;
    }
    if (!grew) break;
  }

  for (std::size_t g = 0; g < walks.size(); ++g) {
    const Walk& w = walks[g];
    SCOPED_TRACE("bee starting at x " + std::to_string(kStartX[g]));
    std::printf("bee from (%d, %d): %zu squares reached, %d steps into the man\n", kStartX[g],
                kStartY, w.reached.size(), w.stings);
    RecordProperty("squares_from_x_" + std::to_string(kStartX[g]),
                   static_cast<int>(w.reached.size()));
    for (const auto& [from, to] : w.escapes) {
      ADD_FAILURE() << "from (" << from.x << ", " << from.y << ") a step to (" << to.x << ", "
                    << to.y << ") leaves the screen";
    }
    EXPECT_GE(w.reached.size(), kRoomy);
    EXPECT_GT(w.stings, 0) << "this bee can never sting the man";
  }
}

INSTANTIATE_TEST_SUITE_P(KillCounts, ReachabilityTest, ::testing::Values(0, 1, 32767),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return info.param == 0 ? std::string("NoKillsYet")
                                                  : "Killed" + std::to_string(info.param);
                         });

}  // namespace
