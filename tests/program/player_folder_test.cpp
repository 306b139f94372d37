// The installed command's folders: first starts at the same moment all make the player's folder
// and its links, and a replay's scratch copy holds what the player's folder would give the game
// while the player's own files stay as they are.
#include "program/player_folder.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

const char* const kShippedPictures[] = {"AIM.TNT", "BEE.TNT",  "BEE1.TNT", "BEE2.TNT", "BEE3.TNT",
                                        "POW.TNT", "GUY2.TNT", "GUY3.TNT", "STUNG.TNT"};

fs::path Shipped(const TempDir& dir) {
  const fs::path shipped = fs::path(dir.Path()) / "share";
  fs::create_directories(shipped);
  for (const char* name : kShippedPictures) std::ofstream(shipped / name) << name;
  return shipped;
}

std::string Text(const fs::path& path) {
  std::ifstream in(path);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Children that each enter the same fresh folder once the parent lets them all go at once;
// returns how many said why they could not.
int FailuresOfStartsAtOnce(const fs::path& folder, const fs::path& shipped, int starts) {
  int gate[2];
  if (pipe(gate) != 0) return -1;
  std::vector<pid_t> children;
  for (int i = 0; i < starts; ++i) {
    const pid_t pid = fork();
    if (pid == 0) {
      close(gate[1]);
      char byte;
      (void)!read(gate[0], &byte, 1);  // returns when the parent closes the gate
      _exit(EnterPlayerFolder(folder.string(), shipped.string()).empty() ? 0 : 1);
    }
    children.push_back(pid);
  }
  close(gate[0]);
  close(gate[1]);
  int failures = 0;
  for (const pid_t pid : children) {
    int status = 0;
    waitpid(pid, &status, 0);
    failures += !(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  return failures;
}

TEST(PlayerFolder, FirstStartsAtTheSameMomentAllMakeTheFolderAndItsLinks) {
  const TempDir dir;
  const fs::path shipped = Shipped(dir);
  for (int trial = 0; trial < 100; ++trial) {
    SCOPED_TRACE(trial);
    const fs::path folder = fs::path(dir.Path()) / ("data" + std::to_string(trial)) / "zaphive";
    EXPECT_EQ(FailuresOfStartsAtOnce(folder, shipped, 4), 0);
    int links = 0;
    for (const auto& entry : fs::directory_iterator(folder)) {
      ++links;
      EXPECT_TRUE(fs::is_symlink(entry.symlink_status())) << entry.path();
      EXPECT_EQ(fs::read_symlink(entry.path()), shipped / entry.path().filename());
    }
    EXPECT_EQ(links, 9) << "nothing but the links is left";
  }
}

TEST(PlayerFolder, AReplaysScratchCopyHasThePicturesAndACopyOfTheRecord) {
  const TempDir dir;
  const fs::path shipped = Shipped(dir);
  const fs::path folder = fs::path(dir.Path()) / "data/zaphive";
  fs::create_directories(folder);
  std::ofstream(folder / "BEEHIGH.SCR") << "the player's record";
  std::ofstream(folder / "bee.tnt") << "the player's own bee";
  fs::create_symlink(shipped / "AIM.TNT", folder / "AIM.TNT");

  const fs::path before = fs::current_path();
  std::string scratch;
  ASSERT_EQ(EnterScratchFolder(folder.string(), shipped.string(), &scratch), "");
  const fs::path entered = fs::current_path();
  fs::current_path(before);
  EXPECT_EQ(entered, fs::path(scratch));
  EXPECT_FALSE(fs::equivalent(scratch, folder));
  for (const char* name : kShippedPictures) {
    EXPECT_EQ(Text(fs::path(scratch) / name), name) << name;
  }
  EXPECT_EQ(Text(fs::path(scratch) / "bee.tnt"), "the player's own bee");
  // The record is a copy: what the replay writes there stays there.
  std::ofstream(fs::path(scratch) / "BEEHIGH.SCR") << "Midnight";
  EXPECT_EQ(Text(folder / "BEEHIGH.SCR"), "the player's record");
  RemoveScratchFolder(scratch);
  EXPECT_FALSE(fs::exists(scratch));
  EXPECT_EQ(Text(folder / "bee.tnt"), "the player's own bee");
  EXPECT_EQ(Text(shipped / "AIM.TNT"), "AIM.TNT");

  // A first start that is a replay: no player's folder yet, and none is made.
  const fs::path none = fs::path(dir.Path()) / "nobody/zaphive";
  ASSERT_EQ(EnterScratchFolder(none.string(), shipped.string(), &scratch), "");
  fs::current_path(before);
  EXPECT_EQ(Text(fs::path(scratch) / "GUY3.TNT"), "GUY3.TNT");
  EXPECT_FALSE(fs::exists(fs::path(scratch) / "BEEHIGH.SCR"));
  EXPECT_FALSE(fs::exists(none));
  RemoveScratchFolder(scratch);
}

}  // namespace
