// The nine picture files the build made, loaded the way the game loads them, and the play
// screen the game draws at the start of every game.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <system_error>

#include "platform/pictures.h"
#include "platform/power_on.h"
#include "platform/screen.h"
#include "platform/sim/sim_host.h"

inline constexpr const char* kPictureFiles[] = {"AIM.TNT",  "BEE.TNT",  "BEE1.TNT",
                                                "BEE2.TNT", "BEE3.TNT", "POW.TNT",
                                                "GUY2.TNT", "GUY3.TNT", "STUNG.TNT"};

class ShippedPictures : public ::testing::Test {
 protected:
  void SetUp() override {
    namespace fs = std::filesystem;
    StartPc(host_);
    // LoadPictures reads the current directory: give it a private copy of the build's files.
    std::string pattern = (fs::temp_directory_path() / "zaphive-pictures-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const fs::path dir = pattern;
    for (const char* name : kPictureFiles) {
      fs::copy_file(fs::path(ZAP_BINARY_DIR) / name, dir / name);
    }
    const fs::path old = fs::current_path();
    fs::current_path(dir);
    LoadPictures();
    fs::current_path(old);
    std::error_code ignored;
    fs::remove_all(dir, ignored);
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
