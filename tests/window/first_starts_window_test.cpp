// Two first starts of the installed command at the same moment, as a double click on the menu
// entry makes them: both make the player's folder, both open their window and both end as the
// player ends them.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/installed_tree.h"
#include "tests/support/temp_dir.h"
#include "tests/support/x_session.h"
#include "tests/window/game_window.h"

namespace {

using Clock = std::chrono::steady_clock;

// The visible windows titled ZAPHIVE once there are `count`, or what there is at the deadline. A
// window that lost the focus to the other one is paused, and its title says so.
std::vector<std::string> AwaitWindows(const XServer& x, size_t count,
                                      const std::vector<Program*>& programs) {
  std::vector<std::string> windows;
  const auto deadline = Clock::now() + kPatient;
  while (windows.size() < count && Clock::now() < deadline) {
    windows.clear();
    std::istringstream found(
        x.Run("xdotool search --onlyvisible --name '^ZAPHIVE( \\(paused\\))?$'"));
    for (std::string id; std::getline(found, id);) windows.push_back(id);
    // A start that failed is not coming back.
    for (Program* program : programs) {
      if (Ended(*program)) return windows;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return windows;
}

TEST(FirstStarts, TwoAtTheSameMomentBothPlay) {
  const InstalledTree tree;
  ASSERT_TRUE(tree.Ok()) << tree.Log();
  XServer x;
  ASSERT_TRUE(x.Ok());
  for (int trial = 0; trial < 20; ++trial) {
    SCOPED_TRACE(trial);
    const TempDir account;
    const std::vector<std::string> env = {"HOME=" + account.In("home"),
                                          "XDG_DATA_HOME=" + account.In("data")};
    auto first = std::make_unique<Program>(&x, std::vector<std::string>{tree / "games/zaphive"},
                                           account.Path(), env);
    auto second = std::make_unique<Program>(&x, std::vector<std::string>{tree / "games/zaphive"},
                                            account.Path(), env);
    const std::vector<std::string> windows = AwaitWindows(x, 2, {first.get(), second.get()});
    EXPECT_EQ(windows.size(), 2u) << first->Errors() << second->Errors();
    if (windows.size() != 2) continue;  // what is left running is killed on the way out
    for (const std::string& window : windows) x.Run(kProbe + " close " + window);
    EXPECT_EQ(first->WaitExit(kPatient), 0) << first->Errors();
    EXPECT_EQ(second->WaitExit(kPatient), 0) << second->Errors();
  }
}

}  // namespace
