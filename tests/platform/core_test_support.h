// Shared by the display-core tests: a powered-on machine on the simulated host.
#pragma once

#include <gtest/gtest.h>

#include "platform/power_on.h"
#include "platform/screen.h"
#include "platform/sim/sim_host.h"
#include "tests/support/run_until_end.h"
#include "tests/support/screen_text.h"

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
