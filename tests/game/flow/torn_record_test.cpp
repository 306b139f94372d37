// The record is never left torn: a file size limit below the record's end makes the write fail
// with 61 instead of killing the program, and the bytes a short write changed are put back; a
// full file system fails with 61 and leaves the file as it was; an interrupted fsync is tried
// again. Each limit is set in a child, so the tests' own process keeps its own.
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <ostream>
#include <string>
#include <vector>

#include "tests/support/child_run.h"
#include "tests/support/game/game_over_run.h"
#include "tests/support/record_bytes.h"
#include "tests/support/temp_dir.h"

namespace {

std::atomic<int> g_fsync_interruptions{0};

}  // namespace

// Every fsync of this test program comes here, so a test can have the next few interrupted.
extern "C" int fsync(int fd) {
  if (g_fsync_interruptions.load() > 0) {
    g_fsync_interruptions.fetch_sub(1);
    errno = EINTR;
    return -1;
  }
  return static_cast<int>(syscall(SYS_fsync, fd));
}

namespace {

namespace fs = std::filesystem;

std::string Hex(const std::vector<uint8_t>& bytes) {
  std::string text;
  char byte[4];
  for (uint8_t b : bytes) {
    std::snprintf(byte, sizeof byte, "%02X", b);
    text += byte;
  }
  return text.empty() ? "(empty)" : text;
}

struct LimitCase {
  const char* name;
  std::vector<uint8_t> before;  // the file's bytes before the game over
  rlim_t limit;                 // RLIMIT_FSIZE in bytes
  const char* ending;
  std::vector<uint8_t> after;
};
void PrintTo(const LimitCase& c, std::ostream* os) {
  *os << c.name;
}

class SizeLimitTest : public ::testing::TestWithParam<LimitCase> {};

// Alice beats the record with 9 kills under the limit.
TEST_P(SizeLimitTest, EndsWith61AndLeavesTheRecordWhole) {
  const LimitCase& c = GetParam();
  TempDir dir(TempDir::kMakeCurrent);
  WriteFileBytes("BEEHIGH.SCR", c.before);
  const rlim_t limit = c.limit;
  const ChildResult run = RunInChild(
      [limit] {
        const rlimit lim = {limit, limit};
        if (setrlimit(RLIMIT_FSIZE, &lim) != 0) return 96;
        return RunGameOver(9, "Alice\r");
      },
      10);
  EXPECT_EQ(run.Ending(), c.ending) << run.err;
  const std::string line = std::string(c.ending) == "61"
                               ? "zaphive: Disk full (error 61): BEEHIGH.SCR\n"
                               : std::string();
  EXPECT_EQ(run.err, line);
  EXPECT_EQ(Hex(ReadFileBytes("BEEHIGH.SCR")), Hex(c.after));
  std::cout << c.name << " (limit " << c.limit << "): ending " << run.Ending() << ", stderr "
            << (run.err.empty() ? "none\n" : run.err) << "  before " << Hex(c.before)
            << "\n  after  " << Hex(ReadFileBytes("BEEHIGH.SCR")) << "\n";
}

INSTANTIATE_TEST_SUITE_P(
    Limits, SizeLimitTest,
    ::testing::Values(
        // The write stores its first 9 bytes: they are put back.
        LimitCase{"FullRecordHalfWritten", RecordBytes("Old", 5), 9, "61", RecordBytes("Old", 5)},
        // The file was empty: it is cut back to nothing.
        LimitCase{"EmptyFileHalfWritten", {}, 9, "61", {}},
        // Ten bytes before, twelve stored: the ten go back and the file is ten bytes again.
        LimitCase{"ShortFilePartlyWritten", Bytes("0123456789"), 12, "61", Bytes("0123456789")},
        // Nothing can be stored at all.
        LimitCase{"NoRoomAtAll", RecordBytes("Old", 5), 0, "61", RecordBytes("Old", 5)},
        // A limit at the record's end is no limit for it.
        LimitCase{"RoomForTheRecord", {}, 18, "0", RecordBytes("Alice", 9)}),
    [](const testing::TestParamInfo<LimitCase>& info) { return info.param.name; });

// A small tmpfs of its own, in a mount namespace of the child's own, filled to the last byte.
// Exit 77 when the machine does not allow it.
int GameOverOnAFullFileSystem(const std::string& dir, bool record_exists) {
  if (unshare(CLONE_NEWNS) != 0) return 77;
  if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return 77;
  if (mount("tmpfs", dir.c_str(), "tmpfs", 0, "size=64k") != 0) return 77;
  if (chdir(dir.c_str()) != 0) return 77;
  if (record_exists) WriteFileBytes("BEEHIGH.SCR", {});
  FILE* filler = std::fopen("filler", "wb");
  if (filler == nullptr) return 78;
  while (std::fputc(0, filler) != EOF && std::fflush(filler) == 0) {
  }
  std::fclose(filler);
  const int status = RunGameOver(9, "Alice\r");
  // The file as the game left it, for the parent that cannot see this mount.
  std::error_code error;
  const bool exists = fs::exists("BEEHIGH.SCR", error);
  std::printf("%s %s", exists ? "exists" : "missing",
              exists ? Hex(ReadFileBytes("BEEHIGH.SCR")).c_str() : "");
  return status;
}

TEST(FullFileSystem, TheWriteEndsWith61AndTheFileStaysEmpty) {
  for (bool record_exists : {true, false}) {
    TempDir dir(TempDir::kMakeCurrent);
    fs::create_directory("small");
    const std::string path = dir.In("small");
    const ChildResult run =
        RunInChild([&] { return GameOverOnAFullFileSystem(path, record_exists); }, 20);
    if (run.status == 77) {
      GTEST_SKIP() << "cannot mount a small tmpfs here (needs root and a mount namespace)";
    }
    EXPECT_EQ(run.Ending(), "61") << record_exists << run.err;
    EXPECT_EQ(run.err, "zaphive: Disk full (error 61): BEEHIGH.SCR\n") << record_exists;
    EXPECT_EQ(run.out, "exists (empty)") << record_exists;
    std::cout << "full tmpfs, record " << (record_exists ? "empty" : "missing") << ": ending "
              << run.Ending() << ", stderr " << run.err << "  after " << run.out << "\n";
  }
}

TEST(InterruptedFsync, IsTriedAgain) {
  TempDir dir(TempDir::kMakeCurrent);
  WriteFileBytes("BEEHIGH.SCR", RecordBytes("Old", 5));
  g_fsync_interruptions.store(3);
  testing::internal::CaptureStderr();
  const int status = RunGameOver(9, "Alice\r");
  const std::string err = testing::internal::GetCapturedStderr();
  const int left = g_fsync_interruptions.exchange(0);
  EXPECT_EQ(status, 0) << err;
  EXPECT_EQ(left, 0) << "fsync was not called as often as interrupted";
  EXPECT_EQ(ReadFileBytes("BEEHIGH.SCR"), RecordBytes("Alice", 9));
}

}  // namespace
