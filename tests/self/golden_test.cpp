// The golden comparison itself: a missing golden fails unless the run asks to write goldens, a
// different picture fails naming the first difference, the same picture passes.
#include "tests/support/golden.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace {

// Width times height is 12, which is the number of pixels filled in. One flat colour means that a
// test changing one pixel knows its exact difference.
IndexedImage Picture(uint8_t colour) {
  IndexedImage image;
  image.width = 4;
  image.height = 3;
  image.pixels.assign(12, colour);
  return image;
}

// The variable is cleared before and after each test. A run started with it set to 1 would
// otherwise overwrite goldens instead of comparing, and a value set by one test would leak into
// the next in the same process.
class GoldenTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(dir_.Path(), "");
    unsetenv("ZAP_UPDATE_GOLDEN");
  }
  void TearDown() override { unsetenv("ZAP_UPDATE_GOLDEN"); }

  TempDir dir_;
};

TEST_F(GoldenTest, AMissingGoldenFailsAndIsNotWritten) {
  const std::string path = dir_.In("missing.png");
  // Starts as true, so the false expected below shows that the call itself resets it.
  bool wrote = true;
  const std::string result = CompareWithGolden(Picture(3), path, &wrote);
  EXPECT_NE(result.find("the golden is missing"), std::string::npos) << result;
  EXPECT_NE(result.find("ZAP_UPDATE_GOLDEN=1"), std::string::npos) << result;
  EXPECT_FALSE(wrote);
  EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(GoldenTest, AnUpdateRunWritesTheGoldenThatLaterRunsCompareWith) {
  const std::string path = dir_.In("new.png");
  // Only the exact text 1 asks for an update; any other value still fails on the missing file.
  for (const char* value : {"0", "yes", ""}) {
    setenv("ZAP_UPDATE_GOLDEN", value, 1);
    EXPECT_NE(CompareWithGolden(Picture(3), path), "") << "ZAP_UPDATE_GOLDEN=" << value;
    EXPECT_FALSE(std::filesystem::exists(path)) << "ZAP_UPDATE_GOLDEN=" << value;
  }
  setenv("ZAP_UPDATE_GOLDEN", "1", 1);
  bool wrote = false;
  EXPECT_EQ(CompareWithGolden(Picture(3), path, &wrote), "");
  EXPECT_TRUE(wrote);
  unsetenv("ZAP_UPDATE_GOLDEN");
  // wrote is still true from the update run, so this comparison has to clear it.
  EXPECT_EQ(CompareWithGolden(Picture(3), path, &wrote), "");
  EXPECT_FALSE(wrote);
}

TEST_F(GoldenTest, DifferencesAreNamedAndAnUpdateReplacesTheGolden) {
  const std::string path = dir_.In("golden.png");
  ASSERT_EQ(WriteIndexedPng(path, Picture(3)), "");

  IndexedImage one_off = Picture(3);
  one_off.pixels[6] = 9;  // x=2 y=1
  EXPECT_EQ(CompareWithGolden(one_off, path),
            path + ": 1 pixels differ, first at x=2 y=1 (expected 3, got 9)");
  IndexedImage wider = Picture(3);
  // 6x2 also holds 12 pixels of the same colour, so only the check of width and height can tell
  // the two apart.
  wider.width = 6;
  wider.height = 2;
  EXPECT_EQ(CompareWithGolden(wider, path), path + ": the golden is 4x3, the screen 6x2");

  setenv("ZAP_UPDATE_GOLDEN", "1", 1);
  EXPECT_EQ(CompareWithGolden(one_off, path), "");
  unsetenv("ZAP_UPDATE_GOLDEN");
  EXPECT_EQ(CompareWithGolden(one_off, path), "");
  // The original picture now fails, which shows that the golden was replaced.
  EXPECT_NE(CompareWithGolden(Picture(3), path), "");
}

// The helpers the screen tests call turn a missing golden into a failure of the test itself.
TEST_F(GoldenTest, TheTestHelperFailsOnAMissingGolden) {
  // ExpectGolden looks in the source tree's golden folder, not in dir_, so the process id keeps
  // the name from matching a real golden.
  const std::string name = "no-such-golden-" + std::to_string(getpid()) + ".png";
  EXPECT_NONFATAL_FAILURE(ExpectGolden(std::vector<uint8_t>(320 * 200, 0), name),
                          "the golden is missing");
  EXPECT_FALSE(std::filesystem::exists(GoldenPath(name)));
}

TEST_F(GoldenTest, AFileThatIsNoPictureFails) {
  const std::string path = dir_.In("broken.png");
  // The file exists, so the failure comes from reading it as a PNG and not from the missing-file
  // check.
  ASSERT_TRUE(WriteFileBytes(path, {'n', 'o', 't'}));
  EXPECT_NE(CompareWithGolden(Picture(3), path), "");
}

}  // namespace
