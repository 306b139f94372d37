// The generated character sets: exact cells, known IBM glyphs, and the generator's refusals.
#include "pc/font.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <span>
#include <string>

#include "tests/support/temp_dir.h"

namespace {

std::span<const uint8_t> Glyph8(int code) {
  return kFont8x8[code];
}
std::span<const uint8_t> Glyph14(int code) {
  return kFont8x14[code];
}

bool Blank(std::span<const uint8_t> rows) {
  for (uint8_t row : rows) {
    if (row != 0) return false;
  }
  return true;
}

struct Set {
  const char* name;
  std::span<const uint8_t> (*glyph)(int);
  int height;
};
const Set kSets[] = {{"8x8", Glyph8, 8}, {"8x14", Glyph14, 14}};

TEST(Font, BlankCodesAreBlankAndEveryOtherCodeHasPixels) {
  for (const Set& set : kSets) {
    for (int code = 0; code < 256; ++code) {
      const bool blank = code == 0x00 || code == 0x20 || code == 0xFF;
      EXPECT_EQ(Blank(set.glyph(code)), blank) << set.name << " code " << code;
    }
  }
}

// Glyphs that touch every edge show that the font's pixels land exactly on the cell: a size or
// offset one pixel off would lose or shift a row or a column of these.
TEST(Font, CellsAreExact) {
  for (const Set& set : kSets) {
    SCOPED_TRACE(set.name);
    for (uint8_t row : set.glyph(0xDB)) EXPECT_EQ(row, 0xFF);  // full block
    // Vertical line: a pixel on every row, so lines join from cell to cell.
    for (uint8_t row : set.glyph(0xB3)) EXPECT_NE(row, 0);
    // Horizontal line: one row spans all eight columns.
    int full_rows = 0;
    for (uint8_t row : set.glyph(0xC4)) full_rows += row == 0xFF;
    EXPECT_GE(full_rows, 1);
    // Upper half block fills exactly the top half of the cell.
    const auto upper = set.glyph(0xDF);
    for (int y = 0; y < set.height; ++y) EXPECT_EQ(upper[y], y < set.height / 2 ? 0xFF : 0) << y;
  }
}

TEST(Font, CapitalAMatchesTheIbmCharacterSets) {
  const uint8_t a8[8] = {0x30, 0x78, 0xCC, 0xCC, 0xFC, 0xCC, 0xCC, 0x00};
  const uint8_t a14[14] = {0x00, 0x00, 0x10, 0x38, 0x6C, 0xC6, 0xC6,
                           0xFE, 0xC6, 0xC6, 0xC6, 0x00, 0x00, 0x00};
  for (int y = 0; y < 8; ++y) EXPECT_EQ(kFont8x8['A'][y], a8[y]) << "row " << y;
  for (int y = 0; y < 14; ++y) EXPECT_EQ(kFont8x14['A'][y], a14[y]) << "row " << y;
}

// Codes whose look-alikes elsewhere in the fonts are drawn differently: the table must take the
// code page's own code points (sharp s not beta, the small bullet not the middle dot).
TEST(Font, CodePageLookAlikesComeFromTheirOwnCodePoints) {
  const uint8_t sharp_s8[8] = {0x78, 0xCC, 0xCC, 0xD8, 0xCC, 0xC6, 0xCC, 0x00};
  for (int y = 0; y < 8; ++y) EXPECT_EQ(kFont8x8[0xE1][y], sharp_s8[y]) << "row " << y;
  // 0xF9 is a 2x2 bullet, 0xFA a single-row dot.
  for (const Set& set : kSets) {
    int rows_f9 = 0, rows_fa = 0;
    for (uint8_t row : set.glyph(0xF9)) rows_f9 += row != 0;
    for (uint8_t row : set.glyph(0xFA)) rows_fa += row != 0;
    EXPECT_EQ(rows_f9, 2) << set.name;
    EXPECT_EQ(rows_fa, 1) << set.name;
  }
}

// A font whose cells do not fit the wanted size must stop the build with an error and leave no
// table behind.
TEST(Font, GeneratorRefusesFontsThatDoNotFitTheCells) {
  const TempDir scratch;
  ASSERT_NE(scratch.Path(), "");
  const std::filesystem::path dir = scratch.Path();
  const std::string fonts = "/usr/share/fonts/pc/";
  const std::string fontgen = std::string(ZAP_BINARY_DIR) + "/fontgen";
  struct Case {
    const char* what;
    std::string small, tall;
  };
  const Case cases[] = {
      {"CGA font for the 8x14 set", fonts + "Px_IBM_CGA.ttf", fonts + "Px_IBM_CGA.ttf"},
      {"EGA font for the 8x8 set", fonts + "Px_IBM_EGA8.ttf", fonts + "Px_IBM_EGA8.ttf"},
      {"missing font", (dir / "none.ttf").string(), fonts + "Px_IBM_EGA8.ttf"},
  };
  for (const Case& c : cases) {
    const std::filesystem::path out = dir / "table.cpp";
    const std::string command = fontgen + " " + c.small + " " + c.tall + " " + out.string() +
                                " 2>" + (dir / "stderr.txt").string();
    EXPECT_NE(std::system(command.c_str()), 0) << c.what;
    EXPECT_FALSE(std::filesystem::exists(out)) << c.what;
    EXPECT_GT(std::filesystem::file_size(dir / "stderr.txt"), 0u) << c.what;
  }
  const std::string good = fontgen + " " + fonts + "Px_IBM_CGA.ttf " + fonts + "Px_IBM_EGA8.ttf " +
                           (dir / "table.cpp").string();
  EXPECT_EQ(std::system(good.c_str()), 0);
  EXPECT_TRUE(std::filesystem::exists(dir / "table.cpp"));
}

}  // namespace
