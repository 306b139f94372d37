#include "tests/window/headless_replay.h"

#include <vector>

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

HeadlessReplay::HeadlessReplay(const std::string& recording, Screen screen)
    : pictures(CopyPictures(folder)),
      program(nullptr, ReplayCommand(recording, folder, screen), folder.Path(), {"DISPLAY="}) {}

std::string HeadlessReplay::FinalScreen(IndexedImage* screen) const {
  return ReadIndexedPng(folder.In(kFinalScreenFile), screen);
}
