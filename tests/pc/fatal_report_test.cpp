// The report as the top handler prints it: the stderr line first, naming the file when there is
// one; the report's pieces each under the fit rule, so no word and no address is broken over two
// rows, in either screen mode.
#include "pc/fatal_report.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <ostream>
#include <source_location>
#include <string>

#include "pc/fatal.h"
#include "pc/text.h"
#include "tests/support/powered_on.h"

namespace {

FatalErrorRaised Raised(int code, const std::string& file = "") {
  return FatalErrorRaised{code, file, 0xBEE5, 0x0042};
}

TEST(FatalErrorLine, NamesTheFileWhenThereIsOne) {
  EXPECT_EQ(FatalErrorLine(Raised(53, "GUY3.TNT")), "zaphive: File not found (error 53): GUY3.TNT");
  EXPECT_EQ(FatalErrorLine(Raised(75, "beehigh.scr")),
            "zaphive: Path/File access error (error 75): beehigh.scr");
  EXPECT_EQ(FatalErrorLine(Raised(6)), "zaphive: Overflow (error 6)");
}

TEST(FatalErrorLine, FatalErrorCarriesTheFileAndTheAddress) {
  const std::source_location here = std::source_location::current();
  try {
    FatalError(kBadFileMode, "AIM.TNT", here);
    FAIL() << "returned";
  } catch (const FatalErrorRaised& fatal) {
    EXPECT_EQ(fatal.code, 54);
    EXPECT_EQ(fatal.file, "AIM.TNT");
    EXPECT_EQ(fatal.offset, here.line());
  }
}

// The report's rows from row 2 on, as the fit rule lays its pieces out from column 1.
struct LayoutCase {
  ScreenMode mode;
  int code;
  std::vector<std::string> rows;
};
void PrintTo(const LayoutCase& c, std::ostream* os) {
  *os << "error " << c.code << (c.mode == ScreenMode::Mode320x200 ? " in 40 columns" : " in 80");
}

class FatalReportLayout : public PoweredOn, public testing::WithParamInterface<LayoutCase> {};

TEST_P(FatalReportLayout, BreaksOnlyBetweenPieces) {
  const LayoutCase& c = GetParam();
  PowerOn(c.mode);
  PrintText("before", false);
  testing::internal::CaptureStderr();
  EXPECT_EQ(ReportFatalError(Raised(c.code)), c.code);
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(RowText(1), "before");
  for (std::size_t i = 0; i < c.rows.size(); ++i) EXPECT_EQ(RowText(2 + i), c.rows[i]) << i;
  EXPECT_EQ(RowText(2 + c.rows.size()), "");
  EXPECT_EQ(CurrentTextState().row, static_cast<int>(2 + c.rows.size()));
  EXPECT_EQ(CurrentTextState().column, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Codes, FatalReportLayout,
    testing::Values(
        // " at address " does not fit after the module name.
        LayoutCase{ScreenMode::Mode320x200,
                   53,
                   {"File not found in module ZAPHIVE", " at address BEE5:0042"}},
        // The module name fills the row to its last column.
        LayoutCase{ScreenMode::Mode320x200,
                   75,
                   {"Path/File access error in module ZAPHIVE", " at address BEE5:0042"}},
        // Only the address moves on.
        LayoutCase{
            ScreenMode::Mode320x200, 6, {"Overflow in module ZAPHIVE at address", "BEE5:0042"}},
        LayoutCase{ScreenMode::Mode320x200,
                   5,
                   {"Illegal function call in module ZAPHIVE", " at address BEE5:0042"}},
        // 80 columns hold it all.
        LayoutCase{ScreenMode::Mode640x350,
                   75,
                   {"Path/File access error in module ZAPHIVE at address BEE5:0042"}}),
    [](const testing::TestParamInfo<LayoutCase>& info) {
      return std::string(info.param.mode == ScreenMode::Mode320x200 ? "Narrow" : "Wide") +
             std::to_string(info.param.code);
    });

// With the report waiting for its key, stderr already holds the line.
TEST(FatalReportStderr, TheLineComesBeforeTheWait) {
  SimHost host;
  host.interactive = true;
  StartPc(host);
  SetScreenMode(ScreenMode::Mode640x350);
  char path[] = "/tmp/zaphive-stderr-XXXXXX";
  const int file = mkstemp(path);
  ASSERT_GE(file, 0);
  unlink(path);
  std::fflush(stderr);
  const int saved = dup(2);
  dup2(file, 2);
  std::string during;
  host.At(SimHost::Seconds(1), [&] {
    char buffer[256] = {};
    const ssize_t n = pread(file, buffer, sizeof buffer - 1, 0);
    during.assign(buffer, n > 0 ? static_cast<std::size_t>(n) : 0);
  });
  host.KeyAt(SimHost::Seconds(2), 'q');
  const int status = ReportFatalError(Raised(53, "GUY3.TNT"));
  std::fflush(stderr);
  dup2(saved, 2);
  close(saved);
  close(file);
  EXPECT_EQ(status, 53);
  EXPECT_GE(host.Elapsed(), SimHost::Seconds(2)) << "the report did not wait";
  EXPECT_EQ(during, "zaphive: File not found (error 53): GUY3.TNT\n");
}

}  // namespace
