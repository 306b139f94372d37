// The real program and the files its extras write, with no display: a name it must not write is
// refused before anything starts (a window would fail with 1 here), with one line and status 9,
// and what was there stays; a write that fails (a full disk, a size limit) leaves the old file
// and says so with the same status; a file read-only for its user, another user's, or one another
// running game writes is refused the same way; a reader gone from standard output kills nothing.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "hosts/files/output_claim.h"
#include "tests/support/child_run.h"
#include "tests/support/temp_dir.h"
#include "tests/support/x_session.h"

namespace {

namespace fs = std::filesystem;

const std::string kZaphive = ZAP_BINARY_DIR "/zaphive";

// A recording that lets the clock run 50 steps and then closes the program: status 0.
std::vector<uint8_t> ClosingRecording() {
  std::vector<uint8_t> b = {'Z', 'A', 'P', 'R', 'E', 'C', 0x1a, '\n', 1, 0, 0};
  for (int i = 0; i < 50; ++i) b.insert(b.end(), {0x00, 0x01});  // one step, nothing else
  b.insert(b.end(), {0x00, 0x01 | 1 << 3, 0x07});                // one step and the close
  return b;
}

// A folder with the built pictures, the recording above, an old picture and an old screenshot.
struct Folder {
  TempDir dir;
  Folder() {
    CopyPictures(dir);
    WriteFileBytes(dir.In("r.zaprec"), ClosingRecording());
    WriteFileBytes(dir.In("BEEHIGH.SCR"), Bytes("Inst            \x02"));
    WriteFileBytes(dir.In("old.png"), Bytes("an old screenshot"));
    fs::create_directory(dir.In("folder"));
    mkfifo(dir.In("fifo").c_str(), 0600);
    for (const std::string name : {"kept.png", "kept.zaprec"}) {
      WriteFileBytes(dir.In(name), Bytes("kept"));
      chmod(dir.In(name).c_str(), 0444);
    }
  }
  std::string In(const std::string& name) const { return dir.In(name); }
};

struct RefusalCase {
  std::vector<std::string> arguments;  // after the program's name; names relative to the folder
  std::string refused;                 // the name as the line says it
  std::string why;
};

TEST(WrittenFiles, WhatMayNotBeWrittenIsRefusedBeforeTheStartAndStaysAsItWas) {
  const RefusalCase cases[] = {
      {{"--replay", "r.zaprec", "--headless", "--final-screen", "/dev/full"},
       "/dev/full",
       "it is not a regular file"},
      {{"--replay", "r.zaprec", "--headless", "--final-screen", "AIM.TNT"},
       "AIM.TNT",
       "it is one of the game's own files"},
      {{"--replay", "r.zaprec", "--headless", "--final-screen", "r.zaprec"},
       "r.zaprec",
       "it is the file being read"},
      {{"--replay", "r.zaprec", "--headless", "--final-screen", "missing/last.png"},
       "missing/last.png",
       "No such file or directory"},
      {{"--record", "AIM.TNT"}, "AIM.TNT", "it is one of the game's own files"},
      {{"--record", "BEEHIGH.SCR"}, "BEEHIGH.SCR", "it is one of the game's own files"},
      {{"--record", "stung.tnt"}, "stung.tnt", "it is one of the game's own files"},
      {{"--record", "/dev/full"}, "/dev/full", "it is not a regular file"},
      {{"--record", "fifo"}, "fifo", "it is not a regular file"},
      {{"--record", "folder"}, "folder", "it is not a regular file"},
      {{"--record", "missing/game.zaprec"}, "missing/game.zaprec", "No such file or directory"},
      // Standard output is a pipe to the test.
      {{"--record", "/dev/stdout"}, "/dev/stdout", "it is not a regular file"},
      // Made read-only by its owner, whoever runs the program (root too).
      {{"--record", "kept.zaprec"}, "kept.zaprec", "it is read-only for this user"},
      {{"--replay", "r.zaprec", "--headless", "--final-screen", "kept.png"},
       "kept.png",
       "it is read-only for this user"},
  };
  for (const RefusalCase& c : cases) {
    SCOPED_TRACE(c.arguments.back());
    const Folder folder;
    std::vector<std::string> argv = {kZaphive};
    argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
    const std::vector<uint8_t> picture = ReadFileBytes(folder.In("AIM.TNT"));
    Program zaphive(nullptr, argv, folder.dir.Path(), {"DISPLAY=", "WAYLAND_DISPLAY="});
    EXPECT_EQ(zaphive.WaitExit(Seconds{30}), 9);
    EXPECT_EQ(zaphive.Errors(), "zaphive: cannot write " + c.refused + ": " + c.why + "\n");
    EXPECT_TRUE(zaphive.Lines().empty()) << "nothing was played";
    EXPECT_TRUE(fs::is_character_file("/dev/full"));
    EXPECT_TRUE(fs::is_fifo(folder.In("fifo")));
    EXPECT_TRUE(fs::is_directory(folder.In("folder")));
    EXPECT_EQ(ReadFileBytes(folder.In("AIM.TNT")), picture);
    EXPECT_EQ(ReadFileBytes(folder.In("BEEHIGH.SCR")), Bytes("Inst            \x02"));
    EXPECT_EQ(ReadFileBytes(folder.In("r.zaprec")), ClosingRecording());
    EXPECT_FALSE(fs::exists(folder.In("stung.tnt")));
    EXPECT_EQ(ReadFileBytes(folder.In("kept.png")), Bytes("kept"));
    EXPECT_EQ(ReadFileBytes(folder.In("kept.zaprec")), Bytes("kept"));
  }
}

// The program, a copy of it in `folder`, run as nobody: the build's own folder may be one
// nobody cannot reach (a root's home).
std::vector<std::string> AsNobody(const std::string& folder,
                                  const std::vector<std::string>& arguments) {
  const std::string copy = folder + "/zaphive";
  if (!fs::exists(copy)) fs::copy_file(kZaphive, copy);
  chmod(copy.c_str(), 0755);
  std::vector<std::string> argv = {"/usr/bin/setpriv", "--reuid=nobody", "--regid=nogroup",
                                   "--clear-groups", copy};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  return argv;
}

TEST(WrittenFiles, AnotherUsersFileInAFolderAnyoneMayWriteIsRefusedAndStaysTheirs) {
  if (geteuid() != 0) GTEST_SKIP() << "only root can give a file to another user";
  const Folder folder;
  // The folder anyone may write into, as /tmp or a shared folder is, and what nobody reads.
  ASSERT_EQ(chmod(folder.dir.Path().c_str(), 0777), 0);
  for (const std::string& name : EntryNames(folder.dir.Path())) {
    if (fs::is_regular_file(folder.In(name))) chmod(folder.In(name).c_str(), 0644);
  }
  // The tests' user's own files: nobody's mode bits say no.
  ASSERT_TRUE(WriteFileBytes(folder.In("theirs.png"), Bytes("theirs")));
  ASSERT_TRUE(WriteFileBytes(folder.In("theirs.zaprec"), Bytes("theirs")));
  ASSERT_EQ(chmod(folder.In("theirs.png").c_str(), 0444), 0);
  ASSERT_EQ(chmod(folder.In("theirs.zaprec").c_str(), 0644), 0);
  const struct {
    std::vector<std::string> arguments;
    int status;
    std::string errors;
  } cases[] = {
      {{"--replay", "r.zaprec", "--headless", "--final-screen", "theirs.png"},
       9,
       "zaphive: cannot write theirs.png: it is read-only for this user\n"},
      {{"--record", "theirs.zaprec"},
       9,
       "zaphive: cannot write theirs.zaprec: it is read-only for this user\n"},
      // A new file of nobody's own is written: the refusals above are the mode's, not the folder's.
      {{"--replay", "r.zaprec", "--headless", "--final-screen", "mine.png"}, 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments.back());
    Program zaphive(nullptr, AsNobody(folder.dir.Path(), c.arguments), folder.dir.Path(),
                    {"DISPLAY=", "WAYLAND_DISPLAY=", "XDG_CONFIG_HOME=" + folder.In("none")});
    EXPECT_EQ(zaphive.WaitExit(Seconds{30}), c.status);
    EXPECT_EQ(zaphive.Errors(), c.errors);
  }
  for (const std::string name : {"theirs.png", "theirs.zaprec"}) {
    struct stat st;
    ASSERT_EQ(stat(folder.In(name).c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 0u) << name;
    EXPECT_EQ(ReadFileBytes(folder.In(name)), Bytes("theirs")) << name;
  }
  struct stat mine;
  ASSERT_EQ(stat(folder.In("mine.png").c_str(), &mine), 0);
  EXPECT_EQ(mine.st_uid, 65534u);
}

TEST(WrittenFiles, AFileAnotherRunningGameIsWritingIsRefusedBeforeTheStart) {
  const Folder folder;
  // The other game's claim, as it holds it for its whole run.
  OutputClaim other;
  ASSERT_EQ(other.Take(folder.In("game.zaprec")), "");
  const std::vector<std::vector<std::string>> cases = {
      {"--record", "game.zaprec"},
      {"--replay", "r.zaprec", "--headless", "--final-screen", "game.zaprec"},
  };
  for (const std::vector<std::string>& arguments : cases) {
    SCOPED_TRACE(arguments[0]);
    std::vector<std::string> argv = {kZaphive};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    Program zaphive(nullptr, argv, folder.dir.Path(), {"DISPLAY=", "WAYLAND_DISPLAY="});
    EXPECT_EQ(zaphive.WaitExit(Seconds{30}), 9);
    EXPECT_EQ(zaphive.Errors(),
              "zaphive: cannot write game.zaprec: another running game is "
              "writing it\n");
    EXPECT_TRUE(zaphive.Lines().empty()) << "nothing was played";
    EXPECT_FALSE(fs::exists(folder.In("game.zaprec")));
  }
}

// Runs the program from a child that first applies `setup` (a limit, a mount, a closed pipe)
// and, once it has ended, `after`, whose output follows the program's on stdout. The child's
// status is the program's, 128 + the signal that killed it, or 77 when `setup` failed.
ChildResult RunProgramAfter(const std::function<bool()>& setup, const std::string& folder,
                            const std::vector<std::string>& arguments,
                            const std::function<void()>& after = {}) {
  return RunInChild(
      [&] {
        if (!setup()) return 77;
        std::fflush(stdout);
        const pid_t pid = fork();
        if (pid == 0) {
          if (chdir(folder.c_str()) != 0) _exit(78);
          unsetenv("DISPLAY");
          std::vector<std::string> args = {kZaphive};
          args.insert(args.end(), arguments.begin(), arguments.end());
          std::vector<char*> argv;
          for (std::string& a : args) argv.push_back(a.data());
          argv.push_back(nullptr);
          execv(kZaphive.c_str(), argv.data());
          _exit(79);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        if (after) after();
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      },
      60);
}

TEST(WrittenFiles, AFinalScreenPastTheSizeLimitLeavesTheOldOneAndEndsWith9) {
  const Folder folder;
  const std::vector<std::string> names = EntryNames(folder.dir.Path());
  const ChildResult run = RunProgramAfter(
      [] {
        const rlimit limit = {100, 100};
        return setrlimit(RLIMIT_FSIZE, &limit) == 0;
      },
      folder.dir.Path(), {"--replay", "r.zaprec", "--headless", "--final-screen", "old.png"});
  EXPECT_EQ(run.Ending(), "9") << "a size limit must not kill the program: " << run.err;
  EXPECT_EQ(run.err, "zaphive: cannot write the final screen old.png: File too large\n");
  EXPECT_TRUE(run.out.starts_with("replayed ")) << run.out;
  EXPECT_EQ(ReadFileBytes(folder.In("old.png")), Bytes("an old screenshot"));
  EXPECT_EQ(EntryNames(folder.dir.Path()), names) << "a temporary file was left";
}

TEST(WrittenFiles, AFinalScreenOnAFullFileSystemLeavesTheOldOneAndEndsWith9) {
  const Folder folder;
  const std::string small = folder.In("small");
  fs::create_directory(small);
  const ChildResult run = RunProgramAfter(
      [&] {
        if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr))
          return false;
        if (mount("tmpfs", small.c_str(), "tmpfs", 0, "size=64k") != 0) return false;
        WriteFileBytes(small + "/old.png", Bytes("an old screenshot"));
        std::FILE* filler = std::fopen((small + "/filler").c_str(), "wb");
        while (filler != nullptr && std::fputc(0, filler) != EOF && std::fflush(filler) == 0) {
        }
        if (filler != nullptr) std::fclose(filler);
        return true;
      },
      folder.dir.Path(),
      {"--replay", "r.zaprec", "--headless", "--final-screen", small + "/old.png"},
      [&] {
        // This mount is the child's own: what the program left there is told on stdout.
        std::printf("|%s|", ReadFileBytes(small + "/old.png") == Bytes("an old screenshot")
                                ? "old"
                                : "changed");
        for (const std::string& name : EntryNames(small)) std::printf(" %s", name.c_str());
      });
  if (run.status == 77)
    GTEST_SKIP() << "cannot mount a small tmpfs here (needs root and a mount namespace)";
  EXPECT_EQ(run.Ending(), "9") << run.err;
  EXPECT_EQ(run.err, "zaphive: cannot write the final screen " + small +
                         "/old.png: No space left on device\n");
  EXPECT_TRUE(run.out.starts_with("replayed ")) << run.out;
  EXPECT_TRUE(run.out.ends_with("|old| filler old.png")) << run.out;
}

TEST(WrittenFiles, AReaderGoneFromStandardOutputKillsNothing) {
  const Folder folder;
  const ChildResult run = RunProgramAfter(
      [] {
        int ends[2];
        if (pipe(ends) != 0) return false;
        close(ends[0]);
        return dup2(ends[1], 1) == 1;
      },
      folder.dir.Path(), {"--replay", "r.zaprec", "--headless"});
  EXPECT_EQ(run.Ending(), "0") << "SIGPIPE must not end the program: " << run.err;
  EXPECT_EQ(run.err, "zaphive: cannot write to standard output: Broken pipe\n");
}

}  // namespace
