// The files the program's extras write: the game's own files and what is no regular file are
// refused by name before anything starts, a new content takes the old one's place only when
// whole, and a write that fails leaves the old file as it was and no temporary file behind.
#include "hosts/files/output_file.h"

#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/child_run.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

TEST(OutputFile, RefusesTheGamesOwnFilesAndWhatIsNoRegularFile) {
  const TempDir dir;
  ASSERT_TRUE(WriteFileBytes(dir.In("old.png"), Bytes("old")));
  ASSERT_TRUE(WriteFileBytes(dir.In("AIM.TNT"), Bytes("picture")));
  fs::create_directory(dir.In("folder"));
  ASSERT_EQ(mkfifo(dir.In("fifo").c_str(), 0600), 0);
  fs::create_symlink(dir.In("AIM.TNT"), dir.In("innocent.png"));
  fs::create_symlink(dir.In("gone"), dir.In("dangling"));
  fs::create_symlink(dir.In("old.png"), dir.In("link.png"));
  ASSERT_TRUE(WriteFileBytes(dir.In("game.zaprec"), Bytes("ZAPREC")));
  // A hard link is the same file under another name, so comparing paths could not tell that it is
  // the file being read.
  fs::create_hard_link(dir.In("game.zaprec"), dir.In("same.zaprec"));
  // An empty refusal means the path may be written. The game's names count in upper or lower case
  // and whether or not the file exists: folder/StUnG.TnT was never created. A link is judged by
  // where it leads, so link.png passes and innocent.png does not.
  const struct {
    std::string path;
    std::string refusal;
  } cases[] = {
      {dir.In("new.png"), ""},
      {dir.In("old.png"), ""},
      {dir.In("link.png"), ""},
      {"relative-new.png", ""},
      {dir.In("AIM.TNT"), "it is one of the game's own files"},
      {dir.In("aim.tnt"), "it is one of the game's own files"},
      {dir.In("folder/StUnG.TnT"), "it is one of the game's own files"},
      {"BEEHIGH.SCR", "it is one of the game's own files"},
      {dir.In("beehigh.scr"), "it is one of the game's own files"},
      {dir.In("innocent.png"), "it leads to one of the game's own files"},
      {dir.In("dangling"), "it is a link that leads to no file"},
      {"/dev/full", "it is not a regular file"},
      {"/dev/null", "it is not a regular file"},
      {dir.In("fifo"), "it is not a regular file"},
      {dir.In("folder"), "it is not a regular file"},
      {dir.In("missing/new.png"), "No such file or directory"},
      {dir.In("old.png/new.png"), "Not a directory"},
      {dir.In("game.zaprec"), "it is the file being read"},
      {dir.In("same.zaprec"), "it is the file being read"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(RefusedOutput(c.path, dir.In("game.zaprec")), c.refusal) << c.path;
  }
  // The same path passes when no file is being read, so the refusal above came from that argument
  // alone.
  EXPECT_EQ(RefusedOutput(dir.In("same.zaprec")), "") << "nothing is read";
}

TEST(OutputFile, TheModeAndOwnerSayWhoMayWriteRootIncluded) {
  const uid_t me = geteuid();
  const gid_t my_group = getegid();
  // Someone else, in no group of ours.
  const uid_t other = me + 1;
  const gid_t other_group = 65534 == my_group ? 65533 : 65534;
  // Only the first class that fits decides, owner before group before others. With 0466 the
  // owner's digit 4 lacks the write bit 2, so the owner may not write although group and others
  // may; 0646 refuses a member of the group in the same way.
  const struct {
    uid_t uid;
    gid_t gid;
    mode_t mode;
    bool may;
  } cases[] = {
      {me, my_group, 0644, true},        {me, my_group, 0444, false},
      {me, other_group, 0466, false},    {me, my_group, 0200, true},
      {other, my_group, 0464, true},     {other, my_group, 0646, false},
      {other, other_group, 0646, true},  {other, other_group, 0644, false},
      {other, other_group, 0444, false},
  };
  for (const auto& c : cases) {
    // No file is made: the answer has to come from these three fields and the caller's ids, not
    // from what the kernel would allow, which for root is to write a 0444 file too.
    struct stat st = {};
    st.st_mode = S_IFREG | c.mode;
    st.st_uid = c.uid;
    st.st_gid = c.gid;
    EXPECT_EQ(ModeLetsUserWrite(st), c.may)
        << (c.uid == me ? "mine " : "theirs ") << std::oct << c.mode;
  }
}

TEST(OutputFile, AReadOnlyFileIsRefusedAndNeverReplacedWhoeverRuns) {
  const TempDir dir;
  ASSERT_TRUE(WriteFileBytes(dir.In("kept.png"), Bytes("kept")));
  ASSERT_EQ(chmod(dir.In("kept.png").c_str(), 0444), 0);
  fs::create_symlink("kept.png", dir.In("link.png"));
  EXPECT_EQ(RefusedOutput(dir.In("kept.png")), kReadOnlyForUser);
  EXPECT_EQ(RefusedOutput(dir.In("link.png")), kReadOnlyForUser);
  // Renaming over a file asks for write permission on the directory, not on the file, so replacing
  // has to check the mode itself.
  EXPECT_EQ(ReplaceFileContents(dir.In("kept.png"), Bytes("new")), kReadOnlyForUser);
  EXPECT_EQ(ReplaceFileContents(dir.In("link.png"), Bytes("new")), kReadOnlyForUser);
  EXPECT_EQ(ReadFileBytes(dir.In("kept.png")), Bytes("kept"));
  EXPECT_EQ(EntryNames(dir.Path()), (std::vector<std::string>{"kept.png", "link.png"}));
}

TEST(OutputFile, ANewContentTakesTheOldOnesPlaceWholeAndALinkStaysALink) {
  const TempDir dir;
  ASSERT_TRUE(WriteFileBytes(dir.In("shot.png"), Bytes("old")));
  ASSERT_EQ(chmod(dir.In("shot.png").c_str(), 0640), 0);
  fs::create_symlink("shot.png", dir.In("latest.png"));
  EXPECT_EQ(ReplaceFileContents(dir.In("latest.png"), Bytes("new content")), "");
  EXPECT_TRUE(fs::is_symlink(dir.In("latest.png")));
  EXPECT_EQ(ReadFileBytes(dir.In("shot.png")), Bytes("new content"));
  // The new content arrives as a new file, so the old mode 0640 has to be carried over to it.
  EXPECT_EQ(fs::status(dir.In("shot.png")).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(ReplaceFileContents(dir.In("fresh.png"), Bytes("x")), "");
  EXPECT_EQ(EntryNames(dir.Path()),
            (std::vector<std::string>{"fresh.png", "latest.png", "shot.png"}));
}

TEST(OutputFile, TheTemporaryFileGoesUnlessItWasCommittedAndWritesGoOnAfterTheCommit) {
  const TempDir dir;
  ASSERT_TRUE(WriteFileBytes(dir.In("game.zaprec"), Bytes("old")));
  {
    ReplacingFile file;
    ASSERT_EQ(file.Create(dir.In("game.zaprec")), "");
    // Leaving the block without Commit must drop this write together with the temporary file.
    ASSERT_EQ(write(file.Fd(), "abandoned", 9), 9);
    EXPECT_EQ(EntryNames(dir.Path()).size(), 2u) << "the temporary file lies beside the target";
  }
  EXPECT_EQ(EntryNames(dir.Path()), std::vector<std::string>{"game.zaprec"});
  EXPECT_EQ(ReadFileBytes(dir.In("game.zaprec")), Bytes("old"));

  ReplacingFile file;
  ASSERT_EQ(file.Create(dir.In("game.zaprec")), "");
  ASSERT_EQ(write(file.Fd(), "first ", 6), 6);
  ASSERT_EQ(file.Commit(), "");
  EXPECT_EQ(ReadFileBytes(dir.In("game.zaprec")), Bytes("first "));
  // The descriptor still refers to the file that now bears the target's name, at offset 6, so
  // these 8 bytes extend it to 14.
  ASSERT_EQ(write(file.Fd(), "and more", 8), 8);
  EXPECT_EQ(ReadFileBytes(dir.In("game.zaprec")), Bytes("first and more"));
  EXPECT_EQ(EntryNames(dir.Path()), std::vector<std::string>{"game.zaprec"});
}

TEST(OutputFile, WhatTookTheNameSinceIsNotReplaced) {
  const TempDir dir;
  ReplacingFile file;
  ASSERT_EQ(file.Create(dir.In("out.png")), "");
  // The name was free at Create and is taken before Commit; a plain rename would overwrite the
  // fifo.
  ASSERT_EQ(mkfifo(dir.In("out.png").c_str(), 0600), 0);
  EXPECT_EQ(file.Commit(), "File exists");
  EXPECT_TRUE(fs::is_fifo(dir.In("out.png")));
  // The ReplacingFile is still alive here, so the failed Commit itself must have removed the
  // temporary file.
  EXPECT_EQ(EntryNames(dir.Path()), std::vector<std::string>{"out.png"});
}

// The child's own file size limit: a write past it fails with EFBIG.
TEST(OutputFile, AWriteCutShortBySizeLimitLeavesTheOldFile) {
  const TempDir dir;
  const std::string path = dir.In("shot.png");
  ASSERT_TRUE(WriteFileBytes(path, Bytes("the old picture")));
  // The limit applies to the whole process, and a lowered hard limit cannot be raised again
  // without privilege, so a child takes it on.
  const ChildResult run = RunInChild([&] {
    // By default this signal kills the process; with it ignored the write fails with EFBIG and the
    // error can be returned.
    std::signal(SIGXFSZ, SIG_IGN);
    // Of the 10000 bytes written below no more than 4096 fit.
    const rlimit limit = {4096, 4096};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 96;
    std::printf("%s", ReplaceFileContents(path, std::vector<uint8_t>(10000, 7)).c_str());
    return 0;
  });
  EXPECT_EQ(run.Ending(), "0");
  EXPECT_EQ(run.out, "File too large");
  EXPECT_EQ(ReadFileBytes(path), Bytes("the old picture"));
  EXPECT_EQ(EntryNames(dir.Path()), std::vector<std::string>{"shot.png"});
}

// A small tmpfs in a mount namespace of the child's own, filled up; exit 77 where the machine
// does not allow it.
TEST(OutputFile, AFullFileSystemLeavesTheOldFile) {
  const TempDir dir;
  const std::string small = dir.In("small");
  fs::create_directory(small);
  const ChildResult run = RunInChild([&] {
    // Making every mount private keeps the tmpfs out of the machine's own namespace; it goes when
    // the child ends.
    if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr)) {
      return 77;
    }
    if (mount("tmpfs", small.c_str(), "tmpfs", 0, "size=64k") != 0) return 77;
    const std::string path = small + "/shot.png";
    if (!WriteFileBytes(path, Bytes("the old picture"))) return 95;
    std::FILE* filler = std::fopen((small + "/filler").c_str(), "wb");
    // Flushing each byte makes a full file system show at once, not when a buffer fills; the loop
    // ends at the first byte that finds no room.
    while (filler != nullptr && std::fputc(0, filler) != EOF && std::fflush(filler) == 0) {
    }
    if (filler != nullptr) std::fclose(filler);
    const std::string error = ReplaceFileContents(path, std::vector<uint8_t>(20000, 7));
    // The filler goes before the count, which should then find shot.png alone; a leftover
    // temporary file would make it 2.
    fs::remove(small + "/filler");
    std::printf("%s|%s|%zu", error.c_str(),
                ReadFileBytes(path) == Bytes("the old picture") ? "old" : "changed",
                EntryNames(small).size());
    return 0;
  });
  // This has to come before the checks, since a child that could not mount ends with 77 and prints
  // nothing.
  if (run.status == 77)
    GTEST_SKIP() << "cannot mount a small tmpfs here (needs root and a mount namespace)";
  EXPECT_EQ(run.Ending(), "0") << run.err;
  EXPECT_EQ(run.out, "No space left on device|old|1");
}

}  // namespace
