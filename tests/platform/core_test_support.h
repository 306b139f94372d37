// Shared by the display-core tests: a powered-on machine on the simulated host, a way to run a
// failing call and read how the program ended, and the text shown in a row of character cells.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "platform/fatal.h"
#include "platform/fatal_report.h"
#include "platform/font.h"
#include "platform/machine.h"
#include "platform/program_end.h"
#include "platform/screen.h"
#include "platform/sim/sim_host.h"

// Runs the call; the ProgramEnd it threw, or nothing when it returned. A fatal error is
// reported as the program's top handler does, and ends with the status the report gives.
inline std::optional<ProgramEnd> EndOf(const std::function<void()>& call) {
  try {
    call();
  } catch (const ProgramEnd& end) {
    return end;
  } catch (const FatalErrorRaised& fatal) {
    return ProgramEnd{ReportFatalError(fatal), fatal.code};
  }
  return std::nullopt;
}

// The error code a call ended the program with; -1 when it returned.
inline int FatalCodeOf(const std::function<void()>& call) {
  const std::optional<ProgramEnd> end = EndOf(call);
  return end ? end->error_code : -1;
}

// The character shown in a cell, read back against the character set: any nonzero pixel is ink.
// Blank cells read as ' ', cells that match no glyph as '?'.
inline char CellCharacter(int row, int column) {
  const Screen& s = CurrentScreen();
  const int h = s.mode == ScreenMode::Mode320x200 ? 8 : 14;
  uint8_t rows[14] = {};
  for (int r = 0; r < h; ++r) {
    for (int i = 0; i < 8; ++i) {
      if (s.Pixel(8 * (column - 1) + i, h * (row - 1) + r) != 0) rows[r] |= 0x80 >> i;
    }
  }
  for (int c = 0x20; c < 0x7F; ++c) {
    const uint8_t* glyph = h == 8 ? kFont8x8[c] : kFont8x14[c];
    bool same = true;
    for (int r = 0; r < h && same; ++r) same = glyph[r] == rows[r];
    if (same) return static_cast<char>(c);
  }
  return '?';
}

// A whole text row, trailing blanks removed.
inline std::string RowText(int row) {
  const int columns = CurrentScreen().width / 8;
  std::string text;
  for (int c = 1; c <= columns; ++c) text += CellCharacter(row, c);
  return text.erase(text.find_last_not_of(' ') + 1);
}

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
