/*
 * Plays a recording back without a display and compares what the program leaves behind. The
 * constructor sets up the folder and starts the program; ExpectReplayedTo then waits for its end
 * before it reads the output, the record file and the last screen, since a running program may not
 * have finished them.
 */
#include "tests/window/headless_replay.h"

#include <iterator>
#include <vector>

#include "game/shared/picture_sizes.h"
#include "tests/window/game_window.h"

namespace {

constexpr const char* kFinalScreenFile = "final.png";

std::vector<std::string> ReplayCommand(const std::string& recording, const TempDir& folder,
                                       HeadlessReplay::Screen screen) {
  std::vector<std::string> argv = {kZaphive, "--replay", recording, "--headless"};
  if (screen == HeadlessReplay::kFinalScreen) {
    argv.insert(argv.end(), {"--final-screen", folder.In(kFinalScreenFile)});
  }
  return argv;
}

}  // namespace

// Declaration order matters: folder, pictures, program, so the copying is finished before the
// program starts in the folder. The empty DISPLAY keeps it off any display the test itself runs
// under.
HeadlessReplay::HeadlessReplay(const std::string& recording, Screen screen)
    : pictures(CopyPictures(folder)),
      program(nullptr, ReplayCommand(recording, folder, screen), folder.Path(), {"DISPLAY="}) {}

testing::AssertionResult HeadlessReplay::HasPictures() const {
  if (pictures == static_cast<int>(std::size(kPictures))) return testing::AssertionSuccess();
  return testing::AssertionFailure() << "copied " << pictures << " of the " << std::size(kPictures)
                                     << " pictures the build puts beside the program";
}

std::string HeadlessReplay::FinalScreen(IndexedImage* screen) const {
  return ReadIndexedPng(folder.In(kFinalScreenFile), screen);
}

void ExpectReplayedTo(const std::string& recording, const std::vector<uint8_t>& record,
                      const IndexedImage& last, std::vector<std::string>* lines) {
  HeadlessReplay replay(recording, HeadlessReplay::kFinalScreen);
  // ASSERT_TRUE returns from this function only, so a caller with more to do has to ask gtest
  // whether it failed.
  ASSERT_TRUE(replay.HasPictures());
  EXPECT_EQ(replay.program.WaitExit(kPatient), 0) << replay.program.Errors();
  EXPECT_EQ(replay.program.Errors(), "");
  if (lines != nullptr) *lines = replay.program.Lines();
  EXPECT_EQ(ReadFileBytes(replay.folder.In("BEEHIGH.SCR")), record);
  IndexedImage final_screen;
  ASSERT_EQ(replay.FinalScreen(&final_screen), "");
  EXPECT_EQ(final_screen.pixels, last.pixels);
}
