// The pictures fit the places where the game draws them and the tests it makes on them.
#include <string>

#include "game/bees/bees.h"
#include "tests/assets/shipped_pictures.h"

namespace {

using PictureFitTest = ShippedPictures;

// Pixel (x, y) of a loaded picture, from its planar rows.
int PictureColour(const PictureBuffer& p, int x, int y) {
  const int row_bytes = (p.Width() + 7) / 8;
  int colour = 0;
  for (int plane = 0; plane < 4; ++plane) {
    const uint8_t byte = p.Bytes()[4 + (4 * y + plane) * row_bytes + x / 8];
    if (byte & (0x80 >> (x % 8))) colour |= 1 << plane;
  }
  return colour;
}

TEST_F(PictureFitTest, SkyIsClearWhereTheWaveFliesAndTheBeesStand) {
  DrawPlayPicture();
  const struct {
    const char* what;
    int x0, y0, x1, y1;
  } kClear[] = {{"the large bee's flight", 50, 50, 230 + 17, 62},
                {"the four bees' places", 90, 66, 245, 80}};
  for (const auto& area : kClear) {
    for (int y = area.y0; y <= area.y1; ++y) {
      for (int x = area.x0; x <= area.x1; ++x) {
        ASSERT_EQ(At(x, y), 0) << area.what << " crosses a drawn pixel at (" << x << ", " << y
                               << ")";
      }
    }
  }
}

TEST_F(PictureFitTest, ManStandsInHisBoxAndCoversTheShotTest) {
  DrawPlayPicture();
  auto lit_in_row = [](int y, int x0, int x1) {
    for (int x = x0; x <= x1; ++x) {
      if (At(x, y) != 0) return true;
    }
    return false;
  };
  EXPECT_TRUE(lit_in_row(134, 155, 175)) << "the top of his head is the box's top";
  EXPECT_FALSE(lit_in_row(133, 146, 183)) << "nothing of him above the box";
  EXPECT_TRUE(lit_in_row(186, 155, 175)) << "his feet are on the box's bottom";
  for (int x = 146; x <= 183; ++x) {
    EXPECT_NE(At(x, 187), 0) << "ground under him at x " << x;
  }
  // A shot at x 155..175 from row 134 down finds him in every column.
  for (int x = 155; x <= 175; ++x) {
    bool covered = false;
    for (int y = 134; y <= 186 && !covered; ++y) covered = At(x, y) != 0;
    EXPECT_TRUE(covered) << "column " << x;
  }
}

TEST_F(PictureFitTest, FallenMansBottomRowLeavesTheGroundAsItIs) {
  // GUY3 at (146, 155) reaches row 187, one line below the wiped box, where it meets the grass.
  for (int x = 0; x < GUY3.Width(); ++x) {
    EXPECT_EQ(PictureColour(GUY3, x, GUY3.Height() - 1), 0) << "x " << x;
  }
}

TEST_F(PictureFitTest, FifteenWidePicturesKeepTheirSixteenthPixelClear) {
  // A lit sixteenth pixel could make a NaN pattern of a four-byte group in the collision test.
  const struct {
    const char* name;
    const PictureBuffer& picture;
  } kPictures[] = {{"BEE2", BEE2}, {"BEE3", BEE3}, {"POW", POW}};
  for (const auto& p : kPictures) {
    ASSERT_EQ(p.picture.Width(), 15) << p.name;
    for (int row = 0; row < 15; ++row) {
      for (int plane = 0; plane < 4; ++plane) {
        EXPECT_EQ(p.picture.Bytes()[4 + 8 * row + 2 * plane + 1] & 1, 0)
            << p.name << " row " << row << " plane " << plane;
      }
    }
  }
}

TEST_F(PictureFitTest, BeesShowInBothPlanePairsOfTheRowsThatMeetTheFrame) {
  // The collision test compares rows plane pair by plane pair: a bee row lit in one pair only
  // would pass through a frame drawn in the other. Rows 1..13 of both wing frames carry both.
  for (const PictureBuffer* bee : {&BEE2, &BEE3}) {
    for (int row = 1; row <= 13; ++row) {
      for (int pair = 0; pair < 2; ++pair) {
        const uint32_t element = bee->Element(1 + 2 * row + pair);
        EXPECT_NE(element & 0x7FFFFFFF, 0u)
            << (bee == &BEE2 ? "BEE2" : "BEE3") << " row " << row << " pair " << pair;
      }
    }
  }
}

}  // namespace
