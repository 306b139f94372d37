// What `cmake --install` puts where, checked by the desktop's own validators, and the Debian
// package CPack makes from the same rules.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "tests/support/installed_tree.h"
#include "tools/png/indexed_png.h"

namespace {

namespace fs = std::filesystem;

// The same list serves two checks: each name must be installed with the right bytes, and its
// length is the number of entries the picture folder may hold. A picture added to the install
// rules has to be added here too.
const char* const kPictures[] = {"AIM.TNT", "BEE.TNT",  "BEE1.TNT", "BEE2.TNT", "BEE3.TNT",
                                 "POW.TNT", "GUY2.TNT", "GUY3.TNT", "STUNG.TNT"};
const int kIconSizes[] = {16, 32, 48, 64, 128, 256};

// A file that can't be opened gives an empty string, not an error, so a caller has to check for
// emptiness or look for text that must be there.
std::string Contents(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// The install runs once for the whole suite and the tests share the tree, so a test should only
// read it. A change made by one would be seen by those after it.
class Installed : public testing::Test {
 protected:
  static void SetUpTestSuite() { tree_ = new InstalledTree(); }
  static void TearDownTestSuite() {
    delete tree_;
    tree_ = nullptr;
  }
  // A fatal failure in SetUp keeps the test's body from running, so a failed install shows its log
  // in each test instead of a string of missing files.
  void SetUp() override { ASSERT_TRUE(tree_->Ok()) << tree_->Log(); }
  static InstalledTree* tree_;
};
InstalledTree* Installed::tree_ = nullptr;

TEST_F(Installed, PutsTheCommandsTheProgramAndThePicturesInTheirPlaces) {
  const InstalledTree& t = *tree_;
  for (const char* program : {"games/zaphive", "games/tntpic", "libexec/zaphive/zaphive"}) {
    EXPECT_EQ(access((t / program).c_str(), X_OK), 0) << program;
  }
  for (const char* picture : kPictures) {
    SCOPED_TRACE(picture);
    const std::string installed = Contents(t / "share/zaphive/" + picture);
    // Without this check, a picture missing from both the tree and the build folder would pass, as
    // two empty strings compare equal.
    EXPECT_FALSE(installed.empty());
    EXPECT_EQ(installed, Contents(std::string(ZAP_BINARY_DIR "/") + picture));
  }
  std::vector<std::string> shipped;
  for (const auto& entry : fs::directory_iterator(t / "share/zaphive")) {
    shipped.push_back(entry.path().filename());
  }
  // The loop above has found each listed picture, so an equal count means that nothing else lies
  // in the folder.
  EXPECT_EQ(shipped.size(), std::size(kPictures));
}

TEST_F(Installed, TheDesktopEntryPassesItsValidatorAndStartsTheCommand) {
  const std::string entry = *tree_ / "share/applications/org.example.zaphive.desktop";
  std::string output;
  EXPECT_EQ(Shell("desktop-file-validate " + Quoted(entry), &output), 0) << output;
  // The output must be empty as well as the status 0, so a remark that leaves the status alone
  // still fails.
  EXPECT_EQ(output, "");
  const std::string text = Contents(entry);
  // The line breaks on both sides pin the whole line: TryExec=zaphive, or Exec=zaphive with an
  // argument after it, does not match.
  EXPECT_NE(text.find("\nExec=zaphive\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\nCategories=Game;ArcadeGame;\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\nIcon=zaphive\n"), std::string::npos) << text;
}

TEST_F(Installed, TheMetadataPassesAppstreamValidationWithAScreenshotAndARelease) {
  const std::string metadata = *tree_ / "share/metainfo/org.example.zaphive.metainfo.xml";
  std::string output;
  EXPECT_EQ(Shell("appstreamcli validate --no-net --pedantic " + Quoted(metadata), &output), 0)
      << output;
  EXPECT_NE(output.find("Validation was successful"), std::string::npos) << output;
  const std::string text = Contents(metadata);
  EXPECT_NE(text.find("<screenshot type=\"default\">"), std::string::npos);
  EXPECT_NE(text.find("<release version=\""), std::string::npos);
  // Only the end of the element is matched, which leaves the attributes of its opening tag free.
  EXPECT_NE(text.find("org.example.zaphive.desktop</launchable>"), std::string::npos);
}

// Each manual compressed as Debian wants it: gzip -9 without a name or a time, so that the same
// page gives the same bytes.
TEST_F(Installed, TheManPagesAreGzippedWithoutANameOrATime) {
  for (const char* page : {"share/man/man6/zaphive.6.gz", "share/man/man1/tntpic.1.gz"}) {
    SCOPED_TRACE(page);
    const std::string bytes = Contents(*tree_ / page);
    // A gzip header has ten fixed bytes. This stops the test before the indexing below could run
    // past the end of a short or missing file.
    ASSERT_GE(bytes.size(), 10u);
    EXPECT_EQ(bytes.substr(0, 3), std::string("\x1f\x8b\x08", 3)) << "not gzip";
    EXPECT_EQ(bytes[3] & 0x08, 0) << "a file name is stored";
    // The length is given because a plain literal would end at its first zero byte and compare as
    // empty.
    EXPECT_EQ(bytes.substr(4, 4), std::string(4, '\0')) << "a time is stored";
    EXPECT_EQ(bytes[8], '\x02') << "not compressed at the best level";
  }
}

TEST_F(Installed, TheManPageRendersWithoutAWarning) {
  const std::string page = *tree_ / "share/man/man6/zaphive.6.gz";
  std::string output;
  EXPECT_EQ(Shell("zcat " + Quoted(page) + " | groff -ww -z -man", &output), 0) << output;
  EXPECT_EQ(output, "");
  // The order of the redirections matters: the error stream first goes where the output went, and
  // only then is the output thrown away. What remains to read is man's complaints without the
  // page.
  EXPECT_EQ(Shell("MANWIDTH=80 man -l " + Quoted(page) + " 2>&1 >/dev/null", &output), 0);
  EXPECT_EQ(output, "");
  // Bold and underlined words come overstruck; the sed takes the overstriking out.
  ASSERT_EQ(Shell("MANWIDTH=80 man -P cat -l " + Quoted(page) + " | sed 's/.\\x08//g'", &output),
            0);
  for (const char* part :
       {"NAME", "HOW TO PLAY", "KEYS", "OPTIONS", "FILES", "EXIT STATUS", "--fullscreen",
        "--nosound", "BEEHIGH.SCR", "XDG_DATA_HOME", "Pause", "Ctrl+minus", "GAMEPAD", "--volume",
        "zaphive.conf", "/usr/games/zaphive"}) {
    EXPECT_NE(output.find(part), std::string::npos) << part;
  }
}

// The converter's manual: clean for groff and for mandoc's stricter reading, and it names every
// command and option the program's own help does.
TEST_F(Installed, TheConvertersManPageIsCleanAndNamesItsCommands) {
  const std::string page = *tree_ / "share/man/man1/tntpic.1.gz";
  std::string output;
  EXPECT_EQ(Shell("zcat " + Quoted(page) + " | groff -ww -z -man", &output), 0) << output;
  EXPECT_EQ(output, "");
  EXPECT_EQ(Shell("mandoc -Tlint -W warning " + Quoted(page), &output), 0) << output;
  EXPECT_EQ(output, "");
  // The sed drops a character together with the backspace after it. A bold N arrives as N,
  // backspace, N and an underlined one as _, backspace, N; both become a single N. Left in, they
  // would split the words searched for below.
  ASSERT_EQ(Shell("MANWIDTH=80 man -P cat -l " + Quoted(page) + " | sed 's/.\\x08//g'", &output),
            0);
  for (const char* part : {"NAME", "SYNOPSIS", "EXIT STATUS", "tntpic encode", "tntpic decode",
                           "tntpic info", "--name", "--size", "--nearest", "--help", "317x197"}) {
    EXPECT_NE(output.find(part), std::string::npos) << part;
  }
}

TEST_F(Installed, TheIconsAreTheBeeEnlargedSharplyAtEverySize) {
  IndexedImage bee;
  ASSERT_EQ(ReadIndexedPng(ZAP_SOURCE_DIR "/assets/BEE2.png", &bee), "");
  for (const int size : kIconSizes) {
    SCOPED_TRACE(size);
    const std::string path = *tree_ / ("share/icons/hicolor/" + std::to_string(size) + "x" +
                                       std::to_string(size) + "/apps/zaphive.png");
    IndexedImage icon;
    // The background is see-through; read under it, it is the bee's own black.
    ASSERT_EQ(ReadIndexedPng(path, &icon, /*nearest=*/true), "");
    // The loops below index the pixels by the expected size, so a wrong size must end the test
    // here.
    ASSERT_EQ(icon.width, size);
    ASSERT_EQ(icon.height, size);
    // The bee is 15 pixels wide and high, enlarged by the largest whole factor that fits and
    // centred. Size 32 gives scale 2 and a margin of 1; size 48 gives 3 and 1, with the odd pixel
    // left over at the right and bottom; size 256 gives 17 and 0.
    const int scale = size / 15, left = (size - 15 * scale) / 2;
    int differing = 0;
    for (int y = 0; y < size; ++y) {
      for (int x = 0; x < size; ++x) {
        const int bx = x - left, by = y - left;
        // This has to be settled before the division, which rounds towards zero: at scale 2 a bx
        // of -1 would give column 0 and paint the bee into the margin.
        const bool inside = bx >= 0 && by >= 0 && bx < 15 * scale && by < 15 * scale;
        // At size 32, x = y = 30 gives bx = by = 29, so row 14 and column 14, index 224, the last
        // of the bee's 225 pixels. At 31 the point is in the margin, where 0 is expected.
        const uint8_t want = inside ? bee.pixels[(by / scale) * 15 + bx / scale] : 0;
        // Counting gives one failure for a bad icon instead of up to 65536 at the largest size.
        differing += icon.pixels[y * size + x] != want;
      }
    }
    EXPECT_EQ(differing, 0);
  }
  // The see-through colour is really marked: the PNG carries a tRNS chunk.
  const std::string bytes = Contents(*tree_ / "share/icons/hicolor/32x32/apps/zaphive.png");
  EXPECT_NE(bytes.find("tRNS"), std::string::npos);
}

#ifdef ZAP_HARDENED
// Built with Debian's hardening: relocations read-only and bound at the start, the stack
// protected, and the C library's checked string and memory calls in place of the plain ones.
TEST(Hardened, TheProgramIsBoundNowProtectedAndFortified) {
  for (const char* program : {ZAP_BINARY_DIR "/zaphive", ZAP_BINARY_DIR "/tntpic"}) {
    SCOPED_TRACE(program);
    std::string output;
    ASSERT_EQ(Shell(std::string("readelf -d -W ") + program, &output), 0) << output;
    // Read-only relocations cover the whole table of function addresses only when the symbols are
    // all bound at the start, so this flag and the GNU_RELRO segment below are both needed.
    EXPECT_NE(output.find("BIND_NOW"), std::string::npos) << output;
    ASSERT_EQ(Shell(std::string("readelf -l -W ") + program, &output), 0) << output;
    EXPECT_NE(output.find("GNU_RELRO"), std::string::npos) << output;
    ASSERT_EQ(Shell(std::string("readelf -s -W --dyn-syms ") + program, &output), 0) << output;
    EXPECT_NE(output.find("__stack_chk_fail"), std::string::npos);
    // The @ begins the symbol's version, so a name like __memcpy_chk@GLIBC matches, while
    // __stack_chk_fail does not and can't pass for a fortified call.
    EXPECT_NE(output.find("_chk@"), std::string::npos) << "no fortified call";
  }
}
#endif

// The Debian package CPack makes, once for the tests that read it.
class Package : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    out_ = new TempDir();
    // The status is not looked at here. If cpack fails, no .deb turns up, deb_ stays empty, and
    // SetUp fails each test with the log.
    Shell("cpack --config " + Quoted(ZAP_BINARY_DIR "/CPackConfig.cmake") + " -G DEB -B " +
              Quoted(out_->Path()),
          &log_);
    for (const auto& entry : fs::directory_iterator(out_->Path())) {
      if (entry.path().extension() == ".deb") deb_ = entry.path();
    }
  }
  static void TearDownTestSuite() {
    // deb_ is a path inside this folder, so the folder is kept until the last test of the suite
    // has run.
    delete out_;
    out_ = nullptr;
  }
  void SetUp() override { ASSERT_FALSE(deb_.empty()) << log_; }
  static TempDir* out_;
  static std::string deb_, log_;
};
TempDir* Package::out_ = nullptr;
std::string Package::deb_, Package::log_;

TEST_F(Package, CpackMakesADebWithTheSameLayoutUnderUsrAndItsLibraryDepends) {
  const std::string name = fs::path(deb_).filename();
  EXPECT_TRUE(name.starts_with("zaphive_")) << name;
  std::string output;
  ASSERT_EQ(Shell("dpkg-deb -c " + Quoted(deb_), &output), 0) << output;
  for (const char* path :
       {"./usr/games/zaphive", "./usr/games/tntpic", "./usr/libexec/zaphive/zaphive",
        "./usr/share/zaphive/GUY3.TNT", "./usr/share/applications/org.example.zaphive.desktop",
        "./usr/share/metainfo/org.example.zaphive.metainfo.xml",
        "./usr/share/icons/hicolor/256x256/apps/zaphive.png", "./usr/share/man/man6/zaphive.6.gz",
        "./usr/share/man/man1/tntpic.1.gz", "./usr/share/doc/zaphive/copyright",
        "./usr/share/doc/zaphive/changelog.gz"}) {
    // The listing ends each line with the path, and a folder's path ends in a slash, so the added
    // line break accepts neither a folder nor a longer name that starts the same way.
    EXPECT_NE(output.find(std::string(path) + "\n"), std::string::npos) << path;
  }
  // Asked for several fields, dpkg-deb puts each one's name before its value, hence the labels
  // searched for below.
  ASSERT_EQ(Shell("dpkg-deb -f " + Quoted(deb_) + " Package Version Architecture Depends", &output),
            0);
  EXPECT_NE(output.find("Package: zaphive\n"), std::string::npos) << output;
  for (const char* library : {"libsdl2-2.0-0", "libpng16-16", "libc6", "libstdc++6"}) {
    EXPECT_NE(output.find(library), std::string::npos) << library << " in " << output;
  }
  std::string arch;
  Shell("dpkg --print-architecture", &arch);
  // Takes off the line break: in "amd64\n" the last other character is at 4, so the erasing starts
  // at 5. With no output at all, npos + 1 wraps to 0 and the string stays empty.
  arch.erase(arch.find_last_not_of('\n') + 1);
  EXPECT_NE(output.find("Architecture: " + arch), std::string::npos) << output;
  EXPECT_TRUE(name.ends_with("_" + arch + ".deb")) << name;
}

// Debian's own package checker, at its strictest, finds no error and no warning; what it only
// mentions (I:, P:, N:) may stay.
TEST_F(Package, LintianPedanticFindsNoErrorOrWarning) {
  std::string output;
  // 0 also says lintian is there and read the package.
  EXPECT_EQ(Shell("lintian --pedantic --no-cfg " + Quoted(deb_), &output), 0) << output;
  std::istringstream lines(output);
  for (std::string line; std::getline(lines, line);) {
    // Lintian starts each finding with the letter of its severity. Reading the lines catches
    // warnings whatever they do to the exit status.
    EXPECT_FALSE(line.starts_with("E: ") || line.starts_with("W: ")) << line;
  }
}

// The summary, then the long description: the three sentences as written, in lines a terminal
// shows whole.
TEST_F(Package, TheDescriptionIsOneParagraphInShortLines) {
  std::string output;
  // Asked for a single field, dpkg-deb prints the value without its name, so the output begins
  // with the summary itself. The lines of the long description follow, each indented by one space.
  ASSERT_EQ(Shell("dpkg-deb -f " + Quoted(deb_) + " Description", &output), 0) << output;
  EXPECT_TRUE(
      output.starts_with("mouse-aimed bee shooting game from the days of DOS\n A man stands"))
      << output;
  EXPECT_EQ(output.find(';'), std::string::npos) << output;
  std::istringstream lines(output);
  // The length includes the indenting space but not the line break, which getline removes.
  for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 80u) << line;
  // The phrase must stand unbroken on one line and close it, so a different wrapping of the text
  // can fail here.
  EXPECT_NE(output.find(" to the tick and the pixel.\n"), std::string::npos) << output;
}

}  // namespace
