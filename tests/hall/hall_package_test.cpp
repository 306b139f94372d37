// The hall's own Debian package: the server, its helper, its man page and its unit, needing the
// game's package; and the game's package without any of them.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/installed_tree.h"
#include "tests/support/temp_dir.h"

namespace {

// The .deb that the cpack config makes, "" when it made none.
std::string MakePackage(const std::string& config, const TempDir& out, std::string* output) {
  // The package goes into the caller's temporary directory, so the search below meets only what
  // this run made. What cpack printed lands in *output, which both tests show when "" comes back.
  if (Shell("cpack --config " + Quoted(ZAP_BINARY_DIR "/" + config) + " -G DEB -B " +
                Quoted(out.Path()),
            output) != 0) {
    return "";
  }
  // Only the top level is looked at, and in no fixed order, so this relies on each config making a
  // single .deb.
  for (const auto& entry : std::filesystem::directory_iterator(out.Path())) {
    if (entry.path().extension() == ".deb") return entry.path();
  }
  return "";
}

TEST(HallPackage, HoldsTheServerAloneAndNeedsTheGame) {
  const TempDir out;
  std::string output;
  const std::string deb = MakePackage("CPackHallConfig.cmake", out, &output);
  ASSERT_NE(deb, "") << output;
  EXPECT_TRUE(std::filesystem::path(deb).filename().string().starts_with("zaphive-hall_"));
  ASSERT_EQ(Shell("dpkg-deb -c " + Quoted(deb), &output), 0) << output;
  for (const char* path :
       {"./usr/bin/zaphive-hall", "./usr/libexec/zaphive-hall/zaphive-hall-limits",
        "./usr/share/man/man8/zaphive-hall.8", "./usr/lib/systemd/system/zaphive-hall.service"}) {
    // The line break pins the end of the listed path, so a longer name that merely starts the same
    // does not count.
    EXPECT_NE(output.find(std::string(path) + "\n"), std::string::npos) << path;
  }
  // Slashes on both sides match the game's directories, such as ./usr/libexec/zaphive/, but not
  // zaphive-hall/.
  EXPECT_EQ(output.find("/zaphive/"), std::string::npos) << "the game's files: " << output;
  ASSERT_EQ(Shell("dpkg-deb -f " + Quoted(deb) + " Package Depends", &output), 0);
  EXPECT_NE(output.find("Package: zaphive-hall\n"), std::string::npos) << output;
  EXPECT_NE(output.find("zaphive (= "), std::string::npos) << output;
  EXPECT_NE(output.find("libsqlite3"), std::string::npos) << output;
}

TEST(HallPackage, TheGamesPackageHoldsNoneOfTheHall) {
  const TempDir out;
  std::string output;
  const std::string deb = MakePackage("CPackConfig.cmake", out, &output);
  ASSERT_NE(deb, "") << output;
  ASSERT_EQ(Shell("dpkg-deb -c " + Quoted(deb), &output), 0) << output;
  // Finding a file of the game first shows that the listing is real; an empty one would pass the
  // absence check that follows.
  EXPECT_NE(output.find("./usr/libexec/zaphive/zaphive-verify\n"), std::string::npos) << output;
  EXPECT_EQ(output.find("zaphive-hall"), std::string::npos) << output;
}

}  // namespace
