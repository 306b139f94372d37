// The real program refuses a recording whose clock starts further than its clock's arithmetic
// holds (2^38 steps, in 16 bytes) as damaged, with its status and one line, before anything
// plays or is written.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/far_clock_recording.h"
#include "tests/support/temp_dir.h"
#include "tests/support/x_session.h"

namespace {

TEST(DamagedClock, IsRefusedBeforeAnythingPlays) {
  const TempDir dir;
  ASSERT_TRUE(WriteFileBytes(dir.In("far.zaprec"), kFarClockRecording));
  ASSERT_EQ(CopyPictures(dir), 9);
  Program zaphive(nullptr, {ZAP_BINARY_DIR "/zaphive", "--replay", "far.zaprec", "--headless"},
                  dir.Path(), {"DISPLAY="});
  EXPECT_EQ(zaphive.WaitExit(Seconds{30}), 4);
  EXPECT_EQ(zaphive.Errors(), "zaphive: far.zaprec: damaged in its header\n");
  EXPECT_TRUE(zaphive.Lines().empty());
  EXPECT_FALSE(std::filesystem::exists(dir.In("BEEHIGH.SCR")));
}

}  // namespace
