// A recording the window tests made, played back as a player's copy of it would be: headless,
// with no display at all, in a fresh folder that holds nothing but the built pictures.
//
//   HeadlessReplay replay(recording, HeadlessReplay::kFinalScreen);
//   ASSERT_EQ(replay.pictures, 9);
//   EXPECT_EQ(replay.program.WaitExit(kPatient), 0) << replay.program.Errors();
//   EXPECT_EQ(ReadFileBytes(replay.folder.In("BEEHIGH.SCR")), record);
#pragma once

#include <string>

#include "tests/support/temp_dir.h"
#include "tests/support/x_session.h"
#include "tools/png/indexed_png.h"

class HeadlessReplay {
 public:
  // kFinalScreen: the program also writes its last screen, for FinalScreen to read.
  enum Screen { kNoScreen, kFinalScreen };

  explicit HeadlessReplay(const std::string& recording, Screen screen = kNoScreen);

  // The last screen, once the program has ended; "" or why it could not be read.
  std::string FinalScreen(IndexedImage* screen) const;

  TempDir folder;
  // How many pictures were copied into the folder.
  const int pictures;
  // The replay, started at construction.
  Program program;
};
