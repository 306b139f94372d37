// Shared by the display-core tests: a powered-on machine on the simulated host.
#pragma once

#include <gtest/gtest.h>

#include <optional>

#include "hosts/sim/sim_host.h"
#include "pc/power_on.h"
#include "pc/screen.h"
#include "tests/support/run_until_end.h"
#include "tests/support/screen_text.h"
#include "tests/support/temp_dir.h"

// A fresh machine on a simulated host, in the given mode.
class PoweredOn : public ::testing::Test {
 protected:
  void PowerOn(ScreenMode mode) {
    StartPc(host_);
    SetScreenMode(mode);
  }
  void SetUp() override { PowerOn(ScreenMode::Mode320x200); }

  SimHost host_;
};

// The same in the 640x350 mode, each test in a fresh temporary directory made current for its
// length: for the tests of the files the game reads from its own folder.
class PoweredOnInTempDir : public PoweredOn {
 protected:
  void SetUp() override {
    PowerOn(ScreenMode::Mode640x350);
    dir_.emplace(TempDir::kMakeCurrent);
    ASSERT_NE(dir_->Path(), "");
  }
  void TearDown() override { dir_.reset(); }

  std::optional<TempDir> dir_;
};
