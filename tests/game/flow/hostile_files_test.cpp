// Files that are not files under the names of the game's files: a FIFO, a device and a socket as
// a picture (also under the lower-case name the loader falls back to) and as BEEHIGH.SCR. Each
// is refused at once with its code and one stderr line naming it; none can make the program
// wait. Every case runs in a child with a deadline, so a hang fails instead of stopping the
// tests.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iostream>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "game/flow/game.h"
#include "game/flow/high_score_file.h"
#include "game/shared/game_state.h"
#include "hosts/sim/sim_host.h"
#include "pc/fatal.h"
#include "pc/fatal_report.h"
#include "pc/picture_buffer.h"
#include "pc/pictures.h"
#include "pc/power_on.h"
#include "pc/program_end.h"
#include "pc/screen.h"
#include "tests/support/child_run.h"
#include "tests/support/game/game_over_run.h"
#include "tests/support/record_bytes.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// What to put under a name.
enum class Kind { kFifo, kDevZero, kSocket, kDirectory };

const char* KindName(Kind kind) {
  switch (kind) {
    case Kind::kFifo:
      return "FIFO";
    case Kind::kDevZero:
      return "/dev/zero";
    case Kind::kSocket:
      return "socket";
    case Kind::kDirectory:
      return "directory";
  }
  return "?";
}

void Make(Kind kind, const std::string& name) {
  switch (kind) {
    case Kind::kFifo:
      ASSERT_EQ(mkfifo(name.c_str(), 0666), 0) << std::strerror(errno);
      break;
    case Kind::kDevZero:
      fs::create_symlink("/dev/zero", name);
      break;
    case Kind::kSocket: {
      // A bound socket leaves its file behind after it is closed.
      const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
      ASSERT_GE(fd, 0);
      sockaddr_un address = {};
      address.sun_family = AF_UNIX;
      std::strncpy(address.sun_path, name.c_str(), sizeof address.sun_path - 1);
      ASSERT_EQ(bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0)
          << std::strerror(errno);
      close(fd);
      break;
    }
    case Kind::kDirectory:
      fs::create_directory(name);
      break;
  }
}

// The whole program on a simulated host, closed a second after the title would show.
int WholeProgramClosedAtOnce() {
  SimHost host;
  host.CloseAt(SimHost::Seconds(1));
  return RunZaphive(host);
}

struct PictureCase {
  const char* file;  // replaced by the hostile kind
  const char* made;  // the name it is made under (the lower-case fallback, or the same)
  Kind kind;
  int status;
};
void PrintTo(const PictureCase& c, std::ostream* os) {
  *os << KindName(c.kind) << " as " << c.made;
}

class HostilePictureTest : public ::testing::TestWithParam<PictureCase> {};

TEST_P(HostilePictureTest, IsRefusedAtOnceWithOneLineNamingIt) {
  const PictureCase& c = GetParam();
  TempDir dir(TempDir::kMakeCurrent);
  ASSERT_EQ(CopyPictures(dir), 9);
  fs::remove(c.file);
  Make(c.kind, c.made);
  const ChildResult run = RunInChild(WholeProgramClosedAtOnce, 10);
  const std::string line = "zaphive: " + std::string(ErrorMessage(c.status)) + " (error " +
                           std::to_string(c.status) + "): " + c.made + "\n";
  EXPECT_EQ(run.Ending(), std::to_string(c.status)) << KindName(c.kind) << " as " << c.made;
  EXPECT_EQ(run.err, line) << KindName(c.kind) << " as " << c.made;
  std::cout << "picture " << c.made << " as " << KindName(c.kind) << ": ending " << run.Ending()
            << ", stderr " << run.err;
}

INSTANTIATE_TEST_SUITE_P(Pictures, HostilePictureTest,
                         ::testing::Values(PictureCase{"AIM.TNT", "AIM.TNT", Kind::kFifo, 54},
                                           PictureCase{"AIM.TNT", "AIM.TNT", Kind::kDevZero, 54},
                                           PictureCase{"AIM.TNT", "AIM.TNT", Kind::kSocket, 54},
                                           PictureCase{"STUNG.TNT", "STUNG.TNT", Kind::kFifo, 54},
                                           PictureCase{"AIM.TNT", "aim.tnt", Kind::kFifo, 54},
                                           PictureCase{"AIM.TNT", "aim.tnt", Kind::kDevZero, 54},
                                           PictureCase{"AIM.TNT", "aim.tnt", Kind::kSocket, 54},
                                           // A directory has its own code, as before.
                                           PictureCase{"GUY2.TNT", "GUY2.TNT", Kind::kDirectory,
                                                       75}),
                         [](const testing::TestParamInfo<PictureCase>& info) {
                           std::string name =
                               std::string(info.param.made) + "_" + KindName(info.param.kind);
                           for (char& ch : name)
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return name;
                         });

TEST(MissingPicture, TheStderrLineNamesTheFile) {
  TempDir dir(TempDir::kMakeCurrent);
  ASSERT_EQ(CopyPictures(dir), 9);
  fs::remove("GUY3.TNT");
  const ChildResult run = RunInChild(WholeProgramClosedAtOnce, 10);
  EXPECT_EQ(run.Ending(), "53");
  EXPECT_EQ(run.err, "zaphive: File not found (error 53): GUY3.TNT\n");
}

struct RecordCase {
  const char* made;
  Kind kind;
};
void PrintTo(const RecordCase& c, std::ostream* os) {
  *os << KindName(c.kind) << " as " << c.made;
}

class HostileRecordTest : public ::testing::TestWithParam<RecordCase> {};

TEST_P(HostileRecordTest, IsRefusedAtOnceWith75AndNoSecondFileIsMade) {
  const RecordCase& c = GetParam();
  TempDir dir(TempDir::kMakeCurrent);
  Make(c.kind, c.made);
  const ChildResult run = RunInChild([] { return RunGameOver(1, "Alice\r"); }, 10);
  EXPECT_EQ(run.Ending(), "75") << KindName(c.kind) << " as " << c.made;
  EXPECT_EQ(run.err, std::string("zaphive: Path/File access error (error 75): ") + c.made + "\n");
  if (std::string(c.made) != "BEEHIGH.SCR") {
    EXPECT_FALSE(fs::exists("BEEHIGH.SCR"));
  }
  std::cout << "record " << c.made << " as " << KindName(c.kind) << ": ending " << run.Ending()
            << ", stderr " << run.err;
}

INSTANTIATE_TEST_SUITE_P(Record, HostileRecordTest,
                         ::testing::Values(RecordCase{"BEEHIGH.SCR", Kind::kFifo},
                                           RecordCase{"BEEHIGH.SCR", Kind::kDevZero},
                                           RecordCase{"BEEHIGH.SCR", Kind::kSocket},
                                           RecordCase{"beehigh.scr", Kind::kFifo},
                                           RecordCase{"beehigh.scr", Kind::kDevZero},
                                           RecordCase{"beehigh.scr", Kind::kSocket}),
                         [](const testing::TestParamInfo<RecordCase>& info) {
                           std::string name =
                               std::string(info.param.made) + "_" + KindName(info.param.kind);
                           for (char& ch : name)
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return name;
                         });

// An existing record under another case is the record: read, beaten, rewritten in place.
TEST(RecordFallback, ALowerCaseRecordIsUsedAndKept) {
  for (const char* name : {"beehigh.scr", "BeeHigh.Scr"}) {
    TempDir dir(TempDir::kMakeCurrent);
    WriteFileBytes(name, RecordBytes("Old", 5));
    const ChildResult run = RunInChild([] { return RunGameOver(9, "Alice\r"); }, 10);
    EXPECT_EQ(run.Ending(), "0") << name << ": " << run.err;
    EXPECT_EQ(ReadFileBytes(name), RecordBytes("Alice", 9)) << name;
    EXPECT_FALSE(fs::exists("BEEHIGH.SCR")) << name;
    // And a game that does not beat it reads it: no name asked, nothing written.
    const ChildResult second = RunInChild([] { return RunGameOver(3, ""); }, 10);
    EXPECT_EQ(second.Ending(), "0") << name << ": " << second.err;
    EXPECT_EQ(ReadFileBytes(name), RecordBytes("Alice", 9)) << name;
    EXPECT_FALSE(fs::exists("BEEHIGH.SCR")) << name;
  }
}

TEST(RecordFallback, TheExactNameWinsOverAnotherCase) {
  TempDir dir(TempDir::kMakeCurrent);
  WriteFileBytes("beehigh.scr", RecordBytes("Lower", 50));
  WriteFileBytes("BEEHIGH.SCR", RecordBytes("Upper", 5));
  const ChildResult run = RunInChild([] { return RunGameOver(9, "Alice\r"); }, 10);
  EXPECT_EQ(run.Ending(), "0") << run.err;
  EXPECT_EQ(ReadFileBytes("BEEHIGH.SCR"), RecordBytes("Alice", 9));
  EXPECT_EQ(ReadFileBytes("beehigh.scr"), RecordBytes("Lower", 50));
}

// A picture file that grows while it is loaded: only the L bytes its header promised are read,
// the rest of the array stays zero, however much is appended meanwhile.
TEST(GrowingPicture, IsReadOnlyUpToWhatItsHeaderPromised) {
  TempDir dir(TempDir::kMakeCurrent);
  SimHost host;
  StartPc(host);
  constexpr int kLength = 16;
  std::vector<uint8_t> bytes = {0xFD, 0, 0, 0, 0, kLength, 0};
  for (int i = 0; i < kLength; ++i) bytes.push_back(static_cast<uint8_t>(0x11 * (i % 15 + 1)));
  WriteFileBytes("GROW.TNT", bytes);
  std::atomic<bool> stop{false};
  std::thread grower([&stop] {
    FILE* f = std::fopen("GROW.TNT", "ab");
    while (f && !stop.load()) {
      std::fputc(0xEE, f);
      std::fflush(f);
    }
    if (f) std::fclose(f);
  });
  // Loads over and over until the file has grown well past its header's promise meanwhile.
  for (int round = 0; round < 200 || fs::file_size("GROW.TNT") < bytes.size() + 4096; ++round) {
    ASSERT_LT(round, 10'000'000) << "the file never grew";
    PictureBuffer buffer;
    buffer.Create(9);  // AIM's array: 36 bytes of room after the header
    LoadPictureFile("GROW.TNT", buffer);
    for (int i = 0; i < kLength; ++i) ASSERT_EQ(buffer.Bytes()[4 + i], bytes[7 + i]) << round;
    for (std::size_t i = 4 + kLength; i < buffer.SizeBytes(); ++i)
      ASSERT_EQ(buffer.Bytes()[i], 0) << "byte " << i << " in round " << round;
  }
  stop.store(true);
  grower.join();
  EXPECT_GT(fs::file_size("GROW.TNT"), bytes.size());
}

}  // namespace
