// The page's pause: the player's toggle against the tab and the focus, each resuming only what it
// caused, in sequences of what a player and a browser do.
#include "hosts/web/pause_rules.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

enum class Event { kToggle, kHide, kShow, kBlur, kFocus };

struct PauseCase {
  const char* name;
  std::vector<Event> events;
  std::vector<bool> paused_after;  // after each event
};

void PrintTo(const PauseCase& c, std::ostream* os) {
  *os << c.name;
}

bool Apply(PauseRules& rules, Event e) {
  switch (e) {
    case Event::kToggle:
      return rules.PlayerToggle();
    case Event::kHide:
      return rules.TabHidden(true);
    case Event::kShow:
      return rules.TabHidden(false);
    case Event::kBlur:
      return rules.FocusLost(true);
    case Event::kFocus:
      return rules.FocusLost(false);
  }
  return false;
}

using E = Event;
const PauseCase kCases[] = {
    {"KeyPausesAndResumes", {E::kToggle, E::kToggle}, {true, false}},
    {"HiddenTabPausesShownResumes", {E::kHide, E::kShow}, {true, false}},
    {"FocusLostPausesBackResumes", {E::kBlur, E::kFocus}, {true, false}},
    // Hidden tabs lose the focus too; shown again, the focus may come back first or not at all.
    {"HiddenAndBlurredResumesWhenShown", {E::kBlur, E::kHide, E::kShow}, {true, true, false}},
    {"FocusBackWhileHiddenStaysPaused", {E::kHide, E::kFocus, E::kShow}, {true, true, false}},
    {"PlayersPauseOutlastsTheTab", {E::kToggle, E::kHide, E::kShow}, {true, true, true}},
    {"PlayersPauseOutlastsTheFocus", {E::kToggle, E::kBlur, E::kFocus}, {true, true, true}},
    // Paused either way, the player's toggle resumes.
    {"ToggleResumesTheTabsPause", {E::kBlur, E::kToggle, E::kFocus}, {true, false, false}},
    {"ToggleThenFocusLostPausesAgain", {E::kToggle, E::kToggle, E::kBlur}, {true, false, true}},
};

class PauseRulesTest : public testing::TestWithParam<PauseCase> {};

TEST_P(PauseRulesTest, PausedAfterEachEvent) {
  const PauseCase& c = GetParam();
  ASSERT_EQ(c.events.size(), c.paused_after.size());
  PauseRules rules;
  EXPECT_FALSE(rules.Paused());
  for (size_t i = 0; i < c.events.size(); ++i) {
    EXPECT_EQ(Apply(rules, c.events[i]), c.paused_after[i]) << "after event " << i;
    EXPECT_EQ(rules.Paused(), c.paused_after[i]) << "after event " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Pauses, PauseRulesTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<PauseCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
