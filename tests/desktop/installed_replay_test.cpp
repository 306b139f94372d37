// A replay started through the installed command plays in a scratch copy of the player's
// folder: the recording's game beats the player's record there, and the player's own record is
// as it was afterwards, with no scratch folder left. Run directly in a folder, the same replay
// writes that folder's record as the game does.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "game/flow/game.h"
#include "hosts/replay/recording.h"
#include "hosts/sim/sim_host.h"
#include "tests/support/installed_tree.h"
#include "tests/support/record_bytes.h"
#include "tests/support/temp_dir.h"
#include "tests/support/x_session.h"

namespace {

namespace fs = std::filesystem;

// A record that any game beats: a score below zero.
std::vector<uint8_t> PlayersRecord() {
  return RecordBytes("Inst", -1);
}

// A game as a player makes it, recorded on the simulated host with the installed pictures and the
// player's record beside them: a key ends the title, a shot at the man ends the game, the name
// "Midnight" is typed for the record, and "n" is pressed until the program ends.
void RecordMidnightsGame(const std::string& pictures, const std::string& path) {
  const TempDir played(TempDir::kMakeCurrent);
  for (const auto& entry : fs::directory_iterator(pictures)) {
    fs::copy_file(entry.path(), fs::path(played.Path()) / entry.path().filename());
  }
  ASSERT_TRUE(WriteFileBytes("BEEHIGH.SCR", PlayersRecord()));
  SimHost host;
  RecordingWriter writer;
  ASSERT_EQ(writer.Open(path, {false, ClockIndex(host.LocalNanos())}), "");
  host.RecordTo(&writer);
  host.KeyAt(SimHost::Seconds(1), ' ');
  host.ClickAt(SimHost::Seconds(6), 330, 160);
  host.TypeAt(SimHost::Seconds(16), "Midnight\r");
  for (int i = 0; i < 30; ++i) host.KeyAt(SimHost::Seconds(22 + i), 'n');
  ASSERT_EQ(RunZaphive(host), 0);
  writer.Close();
  const std::vector<uint8_t> record = ReadFileBytes("BEEHIGH.SCR");
  ASSERT_EQ(std::string(record.begin(), record.begin() + 8), "Midnight");
}

std::vector<std::string> ScratchFolders() {
  std::vector<std::string> found;
  for (const auto& entry : fs::directory_iterator(fs::temp_directory_path())) {
    if (entry.path().filename().string().starts_with("zaphive-replay-")) {
      found.push_back(entry.path().string());
    }
  }
  return found;
}

TEST(InstalledReplay, PlaysInAScratchCopyAndLeavesThePlayersRecordAlone) {
  const InstalledTree tree;
  ASSERT_TRUE(tree.Ok()) << tree.Log();
  const TempDir account;
  const std::string recording = account.In("midnight.zaprec");
  RecordMidnightsGame(tree / "share/zaphive", recording);
  const std::string folder = account.In("data/zaphive");
  fs::create_directories(folder);
  ASSERT_TRUE(WriteFileBytes(folder + "/BEEHIGH.SCR", PlayersRecord()));

  // Run directly in a folder of its own, the game of the recording beats the record there.
  const TempDir direct;
  for (const auto& entry : fs::directory_iterator(tree / "share/zaphive")) {
    fs::copy_file(entry.path(), fs::path(direct.Path()) / entry.path().filename());
  }
  ASSERT_TRUE(WriteFileBytes(direct.In("BEEHIGH.SCR"), PlayersRecord()));
  Program played(nullptr, {tree / "libexec/zaphive/zaphive", "--replay", recording, "--headless"},
                 direct.Path(), {"DISPLAY="});
  ASSERT_EQ(played.WaitExit(Seconds{60}), 0) << played.Errors();
  const std::vector<uint8_t> beaten = ReadFileBytes(direct.In("BEEHIGH.SCR"));
  ASSERT_EQ(std::string(beaten.begin(), beaten.begin() + 8), "Midnight");

  const std::vector<std::string> scratch_before = ScratchFolders();
  Program installed(
      nullptr,
      {tree / "games/zaphive", "--replay", "midnight.zaprec", "--headless", "--final-screen",
       "last.png"},
      account.Path(),
      {"DISPLAY=", "HOME=" + account.In("home"), "XDG_DATA_HOME=" + account.In("data")});
  EXPECT_EQ(installed.WaitExit(Seconds{60}), 0) << installed.Errors();
  EXPECT_EQ(installed.Errors(), "");
  EXPECT_EQ(ReadFileBytes(folder + "/BEEHIGH.SCR"), PlayersRecord());
  EXPECT_TRUE(fs::exists(account.In("last.png"))) << "names are taken from where it started";
  EXPECT_EQ(ScratchFolders(), scratch_before) << "the scratch folder was left behind";
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1)
      << "a replay makes nothing in the player's folder";
}

}  // namespace
