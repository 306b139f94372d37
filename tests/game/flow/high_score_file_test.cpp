// BEEHIGH.SCR with real files: creation, the 18-byte record, short and long files, and every
// failure with its code. Cases that depend on permissions run in a child process that gives up
// root first, since root is never refused.
#include "game/flow/high_score_file.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "game/shared/game_state.h"
#include "hosts/sim/sim_host.h"
#include "pc/power_on.h"
#include "pc/program_end.h"
#include "pc/screen.h"
#include "tests/support/record_bytes.h"
#include "tests/support/run_until_end.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// The open, read, write and close functions under test share one global, HighScoreRecord, and find
// BEEHIGH.SCR by its relative name, so the fixture makes a scratch directory current first. The
// round-trip tests call them in this process and compare the record in memory with the raw bytes
// on disk. The failure cases run the same chain in a forked child, which boils it down to one line
// of text that must equal the line in the case's row.
constexpr uid_t kNobody = 65534;

// 0 when the operation returned, else the code the program ended with.
int CodeOf(const std::function<void()>& operation) {
  // An end that carries error code 0 also comes out as 0, so callers can't tell it from a plain
  // return.
  const std::optional<ProgramEnd> end = RunUntilEnd(operation);
  return end ? end->error_code : 0;
}

std::string RecordSummary() {
  std::string name(reinterpret_cast<const char*>(HighScoreRecord.HighName), 16);
  // The set holds a blank and a NUL, and needs its explicit length 2 because a plain literal would
  // stop at the NUL. "Old" with 13 blanks has its last kept byte at index 2, so erasing starts at
  // 3. A name of padding alone gives npos, which wraps to 0 and leaves an empty string.
  name.erase(name.find_last_not_of(std::string(" \0", 2)) + 1);
  return name + "/" + std::to_string(HighScoreRecord.HighScore);
}

// Open, read, write and close in turn, as far as they go: "open ok, read Old/5, write 75".
std::string OpenReadWrite() {
  std::string log;
  int code = CodeOf(OpenHighScoreFile);
  if (code != 0) return "open " + std::to_string(code);
  log = "open ok";
  code = CodeOf(ReadHighScore);
  if (code != 0) return log + ", read " + std::to_string(code);
  log += ", read " + RecordSummary();
  // Copies exactly 16 bytes, the blank-padded name without the literal's terminator, which would
  // spill past HighName.
  std::memcpy(HighScoreRecord.HighName, "New             ", 16);
  HighScoreRecord.HighScore = 9;
  // The code is kept until after the close, so the file is closed even when the write failed.
  code = CodeOf(WriteHighScore);
  CloseHighScoreFile();
  return log + ", write " + (code == 0 ? "ok" : std::to_string(code));
}

// Runs OpenReadWrite in a child process, as nobody when asked and the tests run as root, and
// hands back its log through a pipe.
std::string OpenReadWriteInChild(bool drop_root) {
  int pipe_fds[2];
  if (pipe(pipe_fds) != 0) return "pipe failed";
  // The child gets a copy of this process, with the simulated PC and the scratch directory already
  // set up. What it does to HighScoreRecord, and giving up root, which can't be undone, stays out
  // of the later tests.
  const pid_t child = fork();
  if (child < 0) return "fork failed";
  if (child == 0) {
    close(pipe_fds[0]);
    std::string log;
    // Groups go first, then the group id, then the user id, because after setuid the process may
    // no longer change its groups. The chain stops at the first refusal, so errno belongs to that
    // call. A run that is not root skips the drop and keeps its own user.
    if (!drop_root) {
      log = OpenReadWrite();
    } else if (geteuid() == 0 &&
               (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0)) {
      log = std::string("could not drop root: ") + std::strerror(errno);
    } else if (geteuid() == 0) {
      log = "still root";
    } else {
      log = OpenReadWrite();
    }
    const bool sent =
        write(pipe_fds[1], log.data(), log.size()) == static_cast<ssize_t>(log.size());
    // _exit leaves without running destructors or exit handlers and without flushing output
    // buffers copied from the parent, all of which belong to the parent's test run.
    _exit(sent ? 0 : 1);
  }
  // The parent has to drop its own write end before reading. While it stayed open, read would
  // never report the end of the pipe and the loop would hang.
  close(pipe_fds[1]);
  std::string log;
  char buffer[256];
  ssize_t n;
  while ((n = read(pipe_fds[0], buffer, sizeof buffer)) > 0) log.append(buffer, n);
  close(pipe_fds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  // A crash or a failed send adds text that no expected log contains, so the case fails even if
  // the log itself arrived whole.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) log += " (child failed)";
  return log;
}

class HighScoreFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    StartPc(sim);
    SetScreenMode(ScreenMode::Mode320x200);
    // Filled with a non-zero pattern so that zeros seen after a read must have been stored by
    // ReadHighScore.
    std::memset(&HighScoreRecord, 0xAA, sizeof HighScoreRecord);
  }
  void TearDown() override { CloseHighScoreFile(); }

  TempDir dir{TempDir::kMakeCurrent};
  SimHost sim;
};

// The directory iterator's own descriptor is counted too. It is there in every call, so two
// results can be compared but one alone is too high.
int OpenDescriptors() {
  int n = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator("/proc/self/fd")) ++n;
  return n;
}

TEST_F(HighScoreFileTest, FirstOpenCreatesAnEmptyFileThatReadsAsZeros) {
  const int descriptors = OpenDescriptors();
  // The mask can be read only by setting it, so it is put back at once, before the file is
  // created.
  const mode_t mask = umask(022);
  umask(mask);
  OpenHighScoreFile();
  ReadHighScore();
  CloseHighScoreFile();
  CloseHighScoreFile();  // closing twice is harmless
  EXPECT_EQ(OpenDescriptors(), descriptors);

  struct stat info;
  ASSERT_EQ(stat("BEEHIGH.SCR", &info), 0);
  EXPECT_TRUE(S_ISREG(info.st_mode));
  EXPECT_EQ(info.st_size, 0);
  // With a mask of 022, for example, the new file must have mode 0644.
  EXPECT_EQ(info.st_mode & 0777, 0666 & ~mask);
  const uint8_t zeros[16] = {};
  EXPECT_EQ(std::memcmp(HighScoreRecord.HighName, zeros, 16), 0);
  EXPECT_EQ(HighScoreRecord.HighScore, 0);
}

TEST_F(HighScoreFileTest, RecordsGoToDiskLowByteFirstAndReadBack) {
  struct Case {
    int16_t score;
    uint8_t low, high;
  };
  const Case cases[] = {
      {300, 0x2C, 0x01}, {-2, 0xFE, 0xFF}, {-32768, 0x00, 0x80}, {32767, 0xFF, 0x7F}, {0, 0, 0}};
  // NULs, control codes and bytes above 127 show that the name is stored raw. The '!' after a run
  // of zeros would be lost if it were handled as a C string.
  const uint8_t name[16] = {'A', 0, 1, 0x1F, ' ', 0xFF, 0x80, 'z', 0, 0, 0, 0, 0, 0, 0, '!'};
  for (const Case& c : cases) {
    std::memcpy(HighScoreRecord.HighName, name, 16);
    HighScoreRecord.HighScore = c.score;
    OpenHighScoreFile();
    WriteHighScore();
    CloseHighScoreFile();

    std::vector<uint8_t> expected(name, name + 16);
    expected.push_back(c.low);
    expected.push_back(c.high);
    EXPECT_EQ(ReadFileBytes("BEEHIGH.SCR"), expected) << c.score;

    // Wipes the record between the write and the read, so a match can come only from the file.
    std::memset(&HighScoreRecord, 0xAA, sizeof HighScoreRecord);
    OpenHighScoreFile();
    ReadHighScore();
    CloseHighScoreFile();
    EXPECT_EQ(std::memcmp(HighScoreRecord.HighName, name, 16), 0) << c.score;
    EXPECT_EQ(HighScoreRecord.HighScore, c.score);
  }
}

TEST_F(HighScoreFileTest, AShortFileReadsWithZerosAndGrowsTo18Bytes) {
  WriteFileBytes("BEEHIGH.SCR", {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J'});
  OpenHighScoreFile();
  ReadHighScore();
  EXPECT_EQ(std::memcmp(HighScoreRecord.HighName, "ABCDEFGHIJ\0\0\0\0\0\0", 16), 0);
  EXPECT_EQ(HighScoreRecord.HighScore, 0);
  HighScoreRecord.HighScore = 1;
  // The read has already gone through the file's 10 bytes. An 18-byte result shows that the write
  // starts at the beginning of the file and not where the read stopped.
  WriteHighScore();
  CloseHighScoreFile();
  EXPECT_EQ(ReadFileBytes("BEEHIGH.SCR"),
            RecordBytes(std::string("ABCDEFGHIJ\0\0\0\0\0\0", 16), 1));
}

TEST_F(HighScoreFileTest, BytesAfterTheRecordSurviveAWrite) {
  std::vector<uint8_t> file(200);
  // Neighbouring bytes differ, so a shifted tail would show. Bytes 16 and 17 are 0x73 and 0x7A,
  // which makes the score read back 0x7A73, or 31347.
  for (int i = 0; i < 200; ++i) file[i] = static_cast<uint8_t>(i * 7 + 3);
  WriteFileBytes("BEEHIGH.SCR", file);
  OpenHighScoreFile();
  ReadHighScore();
  EXPECT_EQ(std::memcmp(HighScoreRecord.HighName, file.data(), 16), 0);
  EXPECT_EQ(HighScoreRecord.HighScore, static_cast<int16_t>(file[16] | (file[17] << 8)));
  std::memcpy(HighScoreRecord.HighName, "Zed             ", 16);
  HighScoreRecord.HighScore = 300;
  WriteHighScore();
  CloseHighScoreFile();

  std::vector<uint8_t> expected = RecordBytes("Zed", 300);
  expected.insert(expected.end(), file.begin() + 18, file.end());
  EXPECT_EQ(ReadFileBytes("BEEHIGH.SCR"), expected);
}

struct FailureCase {
  const char* what;
  std::function<void()> prepare;  // in the scratch directory, before the child runs
  std::string log;
  bool drop_root = true;
};

void PrintTo(const FailureCase& c, std::ostream* out) {
  *out << c.what;
}

class HighScoreFailureTest : public HighScoreFileTest,
                             public ::testing::WithParamInterface<FailureCase> {};

TEST_P(HighScoreFailureTest, EndsWithTheCodeForTheFailure) {
  // The unprivileged child must be able to reach the scratch directory.
  fs::permissions(dir.Path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                  fs::perms::others_read | fs::perms::others_exec);
  // Runs after the directory's permissions are set, since read_only_directory takes write bits
  // away and they must stay away. It runs as the parent's user, so under root the files belong to
  // root and the child is judged by the "others" bits.
  GetParam().prepare();
  EXPECT_EQ(OpenReadWriteInChild(GetParam().drop_root), GetParam().log);
}

// The permissions come after the contents, because a user other than root could not fill a file
// already made read-only.
void WriteRecordFile(fs::perms perms) {
  WriteFileBytes("BEEHIGH.SCR", RecordBytes("Old", 5));
  fs::permissions("BEEHIGH.SCR", perms);
}

// The what text doubles as the test's name, so it must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Files, HighScoreFailureTest,
    ::testing::Values(
        FailureCase{"writable_file", [] { WriteRecordFile(fs::perms::all); },
                    "open ok, read Old/5, write ok"},
        FailureCase{"read_only_file",
                    [] {
                      // All three classes get the same bit, since the child may be the file's
                      // owner or a stranger to it. Opening still succeeds here and the refusal
                      // comes at the write.
                      WriteRecordFile(fs::perms::owner_read | fs::perms::group_read |
                                      fs::perms::others_read);
                    },
                    "open ok, read Old/5, write 75"},
        FailureCase{"write_only_file",
                    [] {
                      WriteRecordFile(fs::perms::owner_write | fs::perms::group_write |
                                      fs::perms::others_write);
                    },
                    "open ok, read 75"},
        FailureCase{"read_only_directory",
                    [] {
                      // The scratch directory holds no record yet, so opening has to create one,
                      // and that needs write permission on the directory.
                      fs::permissions(
                          ".",
                          fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                          fs::perm_options::remove);
                    },
                    "open 75"},
        FailureCase{"directory_of_that_name", [] { fs::create_directory("BEEHIGH.SCR"); },
                    "open 75"},
        FailureCase{"missing_directory_in_path",
                    [] { fs::create_symlink("missing/BEEHIGH.SCR", "BEEHIGH.SCR"); }, "open 76"},
        // A device is no record file, /dev/full included: refused when opened. A real full disk
        // is in torn_record_test.cpp.
        FailureCase{"device_full", [] { fs::create_symlink("/dev/full", "BEEHIGH.SCR"); },
                    "open 75"},
        // A running program's file cannot be opened for writing: the sharing conflict. As
        // nobody the permission check would come first, so this one keeps its user.
        FailureCase{"busy_file", [] { fs::create_symlink("/proc/self/exe", "BEEHIGH.SCR"); },
                    "open 70", false}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.what); });

}  // namespace
