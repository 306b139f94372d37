// Two games of one folder at the game-over screen at once, as two processes: whichever order
// their writes come in, the better record is the one kept, and each game's last screen shows
// what the file holds. A program that keeps the file locked ends the game with 70 instead of
// stopping it for good.
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <ostream>
#include <string>

#include "tests/support/child_run.h"
#include "tests/support/game/game_over_run.h"
#include "tests/support/record_bytes.h"
#include "tests/support/screen_text.h"
#include "tests/support/temp_dir.h"

namespace {

// Row 13 of the final screen as a record shows there.
std::string RecordRow(const std::string& name, int score) {
  std::string row = name;
  row.resize(16, ' ');
  row += " KILLED " + std::to_string(score) + " BEES";
  return FullRow(row);
}

// Byte pipes between the parent and a child: the child says it is waiting, the parent lets it on.
struct Handshake {
  int ready[2];
  int go[2];
  Handshake() {
    if (pipe(ready) != 0 || pipe(go) != 0) ADD_FAILURE() << "pipe failed";
  }
  ~Handshake() {
    for (int fd : {ready[0], ready[1], go[0], go[1]}) close(fd);
  }
  // In the child: tell, then wait.
  void Pause() const {
    char c = 'r';
    if (write(ready[1], &c, 1) != 1 || read(go[0], &c, 1) != 1) _exit(97);
  }
  // In the parent.
  bool WaitReady() const {
    pollfd p = {ready[0], POLLIN, 0};
    char c;
    return poll(&p, 1, 10'000) == 1 && read(ready[0], &c, 1) == 1;
  }
  void Go() const {
    char c = 'g';
    if (write(go[1], &c, 1) != 1) ADD_FAILURE() << "could not let the child go on";
  }
};

// The game's exit status, then its final row 13, on stdout.
std::function<int()> Game(int16_t kills, const std::string& name,
                          const std::function<void()>& in_entry = {}) {
  return [=] {
    const int status = RunGameOver(kills, name + "\r", in_entry);
    std::printf("%d\n%s", status, FullRowText(13).c_str());
    return status;
  };
}

struct Order {
  const char* name;
  bool worse_game_waits;  // the game of 0 kills is the one held in its name entry
};
void PrintTo(const Order& c, std::ostream* os) {
  *os << c.name;
}

class RecordLockTest : public ::testing::TestWithParam<Order> {};

// A record of -1: "Alice" with 1 kill and "Bob" with 0 both beat it and both are asked for a
// name. One game is held in its name entry while the other plays to its end.
TEST_P(RecordLockTest, TheBetterRecordIsKeptAndBothGamesShowIt) {
  TempDir dir(TempDir::kMakeCurrent);
  const std::vector<uint8_t> before = RecordBytes("Nobody", -1);
  WriteFileBytes("BEEHIGH.SCR", before);
  Handshake handshake;
  const bool bob_waits = GetParam().worse_game_waits;
  Child waiting(bob_waits ? Game(0, "Bob", [&] { handshake.Pause(); })
                          : Game(1, "Alice", [&] { handshake.Pause(); }));
  ASSERT_TRUE(handshake.WaitReady()) << "the first game never reached its name entry";
  const ChildResult other = RunInChild(bob_waits ? Game(1, "Alice") : Game(0, "Bob"), 10);
  handshake.Go();
  const ChildResult held = waiting.Finish(10);

  const std::string shown = "0\n" + RecordRow("Alice", 1);
  EXPECT_EQ(other.Ending(), "0") << other.err;
  EXPECT_EQ(held.Ending(), "0") << held.err;
  // The game that played through saw its own record, the better one or the one beaten later.
  EXPECT_EQ(other.out, bob_waits ? shown : "0\n" + RecordRow("Bob", 0));
  EXPECT_EQ(held.out, shown);
  EXPECT_EQ(ReadFileBytes("BEEHIGH.SCR"), RecordBytes("Alice", 1));
  std::cout << GetParam().name << ": record before \"Nobody\" -1, after "
            << std::string(reinterpret_cast<const char*>(ReadFileBytes("BEEHIGH.SCR").data()), 16)
            << "/" << static_cast<int16_t>(ReadFileBytes("BEEHIGH.SCR")[16]) << "\n";
}

INSTANTIATE_TEST_SUITE_P(BothOrders, RecordLockTest,
                         ::testing::Values(Order{"BetterWritesFirst", true},
                                           Order{"WorseWritesFirst", false}),
                         [](const testing::TestParamInfo<Order>& info) { return info.param.name; });

TEST(RecordLock, AFileKeptLockedByAnotherProgramEndsTheGameWith70) {
  TempDir dir(TempDir::kMakeCurrent);
  WriteFileBytes("BEEHIGH.SCR", RecordBytes("Old", 5));
  const int fd = open("BEEHIGH.SCR", O_RDONLY);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(flock(fd, LOCK_EX), 0);
  const ChildResult run = RunInChild(Game(9, "Alice"), 20);
  close(fd);
  EXPECT_EQ(run.Ending(), "70");
  EXPECT_EQ(run.err, "zaphive: Permission denied (error 70): BEEHIGH.SCR\n");
  EXPECT_EQ(ReadFileBytes("BEEHIGH.SCR"), RecordBytes("Old", 5));
}

TEST(RecordLock, WaitingForTheLockStillAnswersAClose) {
  TempDir dir(TempDir::kMakeCurrent);
  WriteFileBytes("BEEHIGH.SCR", RecordBytes("Old", 5));
  const int fd = open("BEEHIGH.SCR", O_RDONLY);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(flock(fd, LOCK_EX), 0);
  const ChildResult run = RunInChild(
      [] {
        SimHost host;
        StartPc(host);
        host.CloseAt(SimHost::Seconds(0.01));
        OpenHighScoreFile();
        try {
          ReadHighScore();
        } catch (const ProgramEnd& end) {
          return 10 + end.status;
        }
        return 1;
      },
      20);
  close(fd);
  EXPECT_EQ(run.Ending(), "10") << run.err;
}

}  // namespace
