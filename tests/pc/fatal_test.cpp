/*
 * Checks how a fatal error ends the program: the exit status, the stderr line, the report on the
 * screen and the wait for a key. Tests raise the error inside a lambda; RunUntilEnd hands back the
 * whole ProgramEnd, FatalCodeOf only the code. The screen is read afterwards through RowText and
 * CurrentTextState, so each run needs a machine powered on beforehand, by the fixture, PowerOn or
 * StartPc. On a fresh screen the report starts on row 2, because it opens with a new line.
 */
#include "pc/fatal.h"

#include <gtest/gtest.h>

#include <source_location>
#include <string>

#include "pc/keyboard_queue.h"
#include "pc/text.h"
#include "tests/support/powered_on.h"

namespace {

using FatalTest = PoweredOn;

// The "SSSS:OOOO" of a report line "<message> in module ZAPHIVE at address SSSS:OOOO", or ""
// when the line is not one.
std::string AddressIn(const std::string& line, const std::string& message) {
  const std::string prefix = message + " in module ZAPHIVE at address ";
  // The 9 is four digits, a colon and four digits. Checking the length first also keeps address[i]
  // in range in the loop below.
  if (line.size() != prefix.size() + 9 || line.compare(0, prefix.size(), prefix) != 0) return "";
  const std::string address = line.substr(prefix.size());
  for (int i = 0; i < 9; ++i) {
    const char c = address[i];
    // Only capital hex digits pass, so an address printed in lower case counts as no address.
    const bool ok = i == 4 ? c == ':' : (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
    if (!ok) return "";
  }
  return address;
}

TEST_F(FatalTest, EveryCodeEndsWithItsMessageAndItsCodeAsTheExitStatus) {
  const struct {
    int code;
    const char* message;
  } cases[] = {
      {5, "Illegal function call"}, {6, "Overflow"},
      {7, "Out of memory"},         {53, "File not found"},
      {54, "Bad file mode"},        {61, "Disk full"},
      {70, "Permission denied"},    {75, "Path/File access error"},
      {76, "Path not found"},       {99, "Unprintable error"},
  };
  for (const auto& c : cases) {
    // A new power-on for each code puts the cursor back on row 1, so that every report is found on
    // row 2.
    PowerOn(ScreenMode::Mode640x350);
    testing::internal::CaptureStderr();
    const std::optional<ProgramEnd> end = RunUntilEnd([&] { FatalError(c.code); });
    // The capture is closed before the first ASSERT, which would otherwise leave the test with
    // stderr still captured.
    const std::string err = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(end.has_value());
    EXPECT_EQ(end->status, c.code);
    EXPECT_EQ(end->error_code, c.code);
    EXPECT_STREQ(ErrorMessage(c.code), c.message);
    EXPECT_EQ(err,
              "zaphive: " + std::string(c.message) + " (error " + std::to_string(c.code) + ")\n");
    EXPECT_EQ(RowText(2).rfind(std::string(c.message) + " in module ZAPHIVE at address ", 0), 0u)
        << RowText(2);
  }
}

TEST_F(FatalTest, TheReportFollowsANewLineAndGivesTheFailingLine) {
  PrintText("before", false);
  const std::source_location here = std::source_location::current();
  EXPECT_EQ(FatalCodeOf([&] { FatalError(kFileNotFound, here); }), 53);
  char offset[8];
  std::snprintf(offset, sizeof offset, "%04X", static_cast<unsigned>(here.line()));
  EXPECT_EQ(RowText(1), "before");
  // 320x200: each piece keeps to the fit rule, so " at address " and the address move to the
  // next row whole instead of breaking at column 40.
  EXPECT_EQ(RowText(2), "File not found in module ZAPHIVE");
  EXPECT_EQ(RowText(3).rfind(" at address ", 0), 0u) << RowText(3);
  // 12 characters of " at address " plus 9 of address.
  EXPECT_EQ(RowText(3).size(), 21u) << RowText(3);
  EXPECT_EQ(CurrentTextState().row, 4);
  EXPECT_EQ(CurrentTextState().column, 1);
  // Row 3 keeps its leading space, so joining the rows gives back the single line AddressIn
  // expects.
  const std::string report = RowText(2) + RowText(3);
  const std::string address = AddressIn(report, "File not found");
  ASSERT_EQ(address.size(), 9u) << report;
  EXPECT_EQ(address.substr(5), offset) << report;
  // Another failure in the same source file: same segment, its own offset.
  const std::source_location there = std::source_location::current();
  // In 80 columns the 53 characters of the report stay on one row, so no joining is needed here.
  PowerOn(ScreenMode::Mode640x350);
  EXPECT_EQ(FatalCodeOf([&] { FatalError(kFileNotFound, there); }), 53);
  const std::string other = AddressIn(RowText(2), "File not found");
  ASSERT_EQ(other.size(), 9u) << RowText(2);
  EXPECT_EQ(other.substr(0, 5), address.substr(0, 5)) << RowText(2);
  // The two locations were taken on different lines, so only the offset half may differ.
  EXPECT_NE(other, address);
}

TEST_F(FatalTest, AFailingOperationReportsOnTheScreenInItsMode) {
  PowerOn(ScreenMode::Mode640x350);
  // Colour 16 is refused with code 5, so the failure comes from inside a screen operation instead
  // of a direct FatalError call.
  const std::optional<ProgramEnd> end = RunUntilEnd([] { SetTextColour(16); });
  ASSERT_TRUE(end.has_value());
  EXPECT_EQ(end->status, 5);
  EXPECT_NE(AddressIn(RowText(2), "Illegal function call"), "") << RowText(2);
  EXPECT_EQ(RowText(3), "");  // non-interactive: no prompt
  EXPECT_EQ(CurrentScreen().mode, ScreenMode::Mode640x350);
}

TEST_F(FatalTest, OnlyAnInteractiveHostWaitsForAKeyAfterThePause) {
  const int64_t early = SimHost::Seconds(0.2);  // typed during the pause: thrown away
  const int64_t late = SimHost::Seconds(3);
  const struct {
    bool interactive;
    bool key_types;
    int64_t ends_after;
  } cases[] = {
      {false, true, 0}, {true, true, late}, {true, false, late},  // shift alone also ends the wait
  };
  for (const auto& c : cases) {
    SimHost host;
    host.interactive = c.interactive;
    StartPc(host);
    SetScreenMode(ScreenMode::Mode320x200);
    for (int64_t t : {early, late}) {
      if (c.key_types) {
        host.KeyAt(t, 'q');
      } else {
        host.KeyDownAt(t);
      }
    }
    EXPECT_EQ(FatalCodeOf([] { FatalError(kOverflow); }), 6);
    EXPECT_GE(host.Elapsed(), c.ends_after) << c.interactive << c.key_types;
    // The upper bound proves what ended the run: without a host to wait for, it is over before the
    // first key at 0.2 s; otherwise the key at 3 s ends it at once.
    EXPECT_LT(host.Elapsed(), c.interactive ? late + SimHost::Seconds(0.1) : early);
    const std::string prompt = c.interactive ? "Hit any key to return to system" : "";
    // In 40 columns the address wraps to row 3, row 4 stays blank and the prompt takes row 5.
    EXPECT_EQ(RowText(5), prompt) << c.interactive << c.key_types;
    EXPECT_EQ(CurrentTextState().row, c.interactive ? 6 : 4);
  }
}

TEST_F(FatalTest, ClosingOrFailingDuringTheKeyWaitStillEndsWithTheError) {
  for (bool close : {true, false}) {
    SimHost host;
    host.interactive = true;
    StartPc(host);
    SetScreenMode(ScreenMode::Mode640x350);
    if (close) {
      host.CloseAt(SimHost::Seconds(1));
    } else {
      // This second failure is raised from a host event while the first report is still waiting
      // for its key.
      host.At(SimHost::Seconds(1), [] { FatalError(kOverflow); });
    }
    testing::internal::CaptureStderr();
    const std::optional<ProgramEnd> end = RunUntilEnd([] { FatalError(kBadFileMode); });
    const std::string err = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(end.has_value());
    EXPECT_EQ(end->status, 54) << close;
    // One line only: the overflow raised during the wait adds nothing to stderr and does not
    // replace status 54.
    EXPECT_EQ(err, "zaphive: Bad file mode (error 54)\n") << close;
    // The next failure reports again as usual.
    host.interactive = false;
    EXPECT_EQ(FatalCodeOf([] { FatalError(kOverflow); }), 6);
  }
}

TEST(FatalInTextMode, EndsWithoutAScreenToWriteOn) {
  SimHost host;
  StartPc(host);
  EXPECT_EQ(FatalCodeOf([] { FatalError(kFileNotFound); }), 53);
  // The report does not switch to a graphics mode to make itself visible.
  EXPECT_EQ(CurrentScreen().mode, ScreenMode::Text);
}

TEST(EndProgram, IsTheNormalEndWithStatusZero) {
  const std::optional<ProgramEnd> end = RunUntilEnd([] { EndProgram(); });
  // A value here means EndProgram really ended the run; had it returned to the lambda, there would
  // be no end to inspect.
  ASSERT_TRUE(end.has_value());
  EXPECT_EQ(end->status, 0);
  EXPECT_EQ(end->error_code, 0);
}

}  // namespace
