// A recording the window tests made, played back as a player's copy of it would be: headless,
// with no display at all, in a fresh folder that holds nothing but the built pictures.
//
//   HeadlessReplay replay(recording, HeadlessReplay::kFinalScreen);
//   ASSERT_TRUE(replay.HasPictures());
//   EXPECT_EQ(replay.program.WaitExit(kPatient), 0) << replay.program.Errors();
//   EXPECT_EQ(ReadFileBytes(replay.folder.In("BEEHIGH.SCR")), record);
//
// or, for a replay that must end as the game it recorded did, ExpectReplayedTo below.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"
#include "tests/support/x_session.h"
#include "tools/png/indexed_png.h"

class HeadlessReplay {
 public:
  // kFinalScreen: the program also writes its last screen, for FinalScreen to read.
  enum Screen { kNoScreen, kFinalScreen };

  explicit HeadlessReplay(const std::string& recording, Screen screen = kNoScreen);

  // Whether every picture the build made was copied into the folder: without them the replay
  // only reports a missing file.
  testing::AssertionResult HasPictures() const;
  // The last screen, once the program has ended; "" or why it could not be read.
  std::string FinalScreen(IndexedImage* screen) const;

  TempDir folder;
  // How many pictures were copied into the folder.
  const int pictures;
  // The replay, started at construction.
  Program program;
};

// The recording played headless in a fresh folder ends with status 0, nothing on standard
// error, this record file and this last screen; *lines, when given, gets its standard output.
void ExpectReplayedTo(const std::string& recording, const std::vector<uint8_t>& record,
                      const IndexedImage& last, std::vector<std::string>* lines = nullptr);
