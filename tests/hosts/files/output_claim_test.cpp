// The claim on a file being written: a second claim on the same file, by any name, is refused
// while the first is held, even once the file has been replaced; let go, it leaves nothing.
#include "hosts/files/output_claim.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "hosts/files/output_file.h"
#include "tests/support/child_run.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

TEST(OutputClaim, ASecondClaimOnTheSameFileIsRefusedWhileTheFirstIsHeld) {
  const TempDir dir;
  fs::create_directory(dir.In("sub"));
  fs::create_symlink("../game.zaprec", dir.In("sub/link.zaprec"));
  {
    OutputClaim first;
    ASSERT_EQ(first.Take(dir.In("game.zaprec")), "");
    EXPECT_TRUE(fs::exists(dir.In(".game.zaprec.lock")));
    // Replaced by its new version, the file is still claimed.
    ASSERT_EQ(ReplaceFileContents(dir.In("game.zaprec"), Bytes("ZAPREC")), "");
    for (const std::string& name :
         {dir.In("game.zaprec"), dir.In("sub/link.zaprec"), dir.In("sub/../game.zaprec")}) {
      OutputClaim second;
      EXPECT_EQ(second.Take(name), kClaimedByAnother) << name;
    }
    // Another program's claim meets the same lock.
    const ChildResult other = RunInChild([&] {
      OutputClaim claim;
      std::printf("%s", claim.Take(dir.In("game.zaprec")).c_str());
      return 0;
    });
    EXPECT_EQ(other.out, kClaimedByAnother);
    OutputClaim elsewhere;
    EXPECT_EQ(elsewhere.Take(dir.In("other.zaprec")), "") << "another file is free";
  }
  EXPECT_EQ(EntryNames(dir.Path()), (std::vector<std::string>{"game.zaprec", "sub"}));
  OutputClaim again;
  EXPECT_EQ(again.Take(dir.In("sub/link.zaprec")), "") << "let go, it may be claimed again";
}

TEST(OutputClaim, ALockThatIsNoRegularFileIsRefusedAndLeftAlone) {
  const TempDir dir;
  ASSERT_EQ(mkfifo(dir.In(".fifo.png.lock").c_str(), 0600), 0);
  fs::create_symlink("/dev/null", dir.In(".link.png.lock"));
  OutputClaim fifo, link;
  // Opened without waiting for a writer.
  EXPECT_EQ(fifo.Take(dir.In("fifo.png")),
            "its lock " + dir.In(".fifo.png.lock") + " is not a regular file");
  EXPECT_NE(link.Take(dir.In("link.png")).find("Too many levels of symbolic links"),
            std::string::npos);
  EXPECT_TRUE(fs::is_fifo(dir.In(".fifo.png.lock")));
  EXPECT_TRUE(fs::is_symlink(dir.In(".link.png.lock")));
}

}  // namespace
