// The nine picture files the build made, loaded the way the game loads them, and the play
// screen the game draws at the start of every game.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>

#include "game/shared/pictures.h"
#include "hosts/sim/sim_host.h"
#include "pc/power_on.h"
#include "pc/screen.h"
#include "tests/support/temp_dir.h"

inline constexpr const char* kPictureFiles[] = {"AIM.TNT",  "BEE.TNT",  "BEE1.TNT",
                                                "BEE2.TNT", "BEE3.TNT", "POW.TNT",
                                                "GUY2.TNT", "GUY3.TNT", "STUNG.TNT"};

class ShippedPictures : public ::testing::Test {
 protected:
  void SetUp() override {
    namespace fs = std::filesystem;
    StartPc(host_);
    // LoadPictures reads the current directory: give it a private copy of the build's files.
    const TempDir dir(TempDir::kMakeCurrent);
    ASSERT_NE(dir.Path(), "");
    for (const char* name : kPictureFiles) fs::copy_file(fs::path(ZAP_BINARY_DIR) / name, name);
    LoadPictures();
  }

  // What StartGame shows before the first wave: the play picture on a cleared screen.
  static void DrawPlayPicture() {
    SetScreenMode(ScreenMode::Mode320x200);
    ClearScreen();
    DrawPicture(0, 0, STUNG, DrawAction::Xor);
  }

  static uint8_t At(int x, int y) { return CurrentScreen().Pixel(x, y); }

  SimHost host_;
};
