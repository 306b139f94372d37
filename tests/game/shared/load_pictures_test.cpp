// Start-up's loading of the game's pictures: every buffer created with its bound, the nine
// files loaded in their order, BlankTile captured; power-on empties them all again.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "game/shared/pictures.h"
#include "pc/power_on.h"
#include "pc/screen.h"
#include "tests/support/picture_bytes.h"
#include "tests/support/powered_on.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// Checks LoadPictures against made-up picture files written by bare name into the current
// directory. Each file's data comes from its own seed, so a picture in the wrong buffer shows up
// as a mismatch. One test follows a full load, a new power-on and a second load; the other removes
// one file and looks at what the aborted load left behind. WriteAllPictureFiles must run before
// either load.
class LoadPicturesTest : public PoweredOnInTempDir {
 protected:
  // Every picture file, each of its table size, with data told apart by a seed.
  static void WriteAllPictureFiles() {
    // The order fixes the seeds, 1 for AIM.TNT to 9 for STUNG.TNT, and both tests count on it.
    // Lengths are 4 * (width / 8 rounded up) * height: BEE1 at 18x11 gives 4 * 3 * 11 = 132.
    const struct {
      const char* name;
      int length;
    } files[] = {{"AIM.TNT", 16},   {"BEE1.TNT", 132}, {"BEE.TNT", 156},
                 {"BEE2.TNT", 120}, {"BEE3.TNT", 120}, {"POW.TNT", 120},
                 {"GUY2.TNT", 960}, {"GUY3.TNT", 660}, {"STUNG.TNT", 31520}};
    int seed = 0;
    for (const auto& f : files) {
      ASSERT_TRUE(WriteFileBytes(f.name, PictureFileBytes(DistinctBytes(f.length, ++seed))));
    }
  }
};

TEST_F(LoadPicturesTest, LoadPicturesCreatesEveryBufferAndCapturesTheBlankTile) {
  WriteAllPictureFiles();
  LoadPictures();
  // A bound fits 2 * (bound + 1) bytes, 4 of them ahead of the data: AIM has 2 * 10 = 20 = 4 + 16.
  // Rows with loaded 0 have no file, so their data must be all zero.
  const struct {
    const PictureBuffer* buffer;
    int bound, width, height, loaded, seed;
  } buffers[] = {
      {&AIM, 9, 4, 4, 16, 1},
      {&BEE1, 67, 18, 11, 132, 2},
      {&BEE, 79, 18, 13, 156, 3},
      {&BEE2, 61, 15, 15, 120, 4},
      {&BeeBackdrop, 61, 0, 0, 0, 0},
      {&BEE3, 61, 15, 15, 120, 5},
      {&POW, 61, 15, 15, 120, 6},
      {&BlankTile, 61, 15, 15, 0, 0},
      {&GUY2, 481, 35, 48, 960, 7},
      {&GUY3, 331, 35, 33, 660, 8},
      {&STUNG, 15761, 317, 197, 31520, 9},
      {&ManBackdrop, 481, 0, 0, 0, 0},
  };
  for (const auto& b : buffers) {
    SCOPED_TRACE(b.bound);
    EXPECT_EQ(b.buffer->UpperBound(), b.bound);
    EXPECT_EQ(b.buffer->Width(), b.width);
    EXPECT_EQ(b.buffer->Height(), b.height);
    const std::vector<uint8_t> data = DistinctBytes(b.loaded, b.seed);
    const uint8_t* bytes = b.buffer->Bytes();
    EXPECT_TRUE(std::equal(data.begin(), data.end(), bytes + 4));
    // The zeros must fill the whole rest of the buffer, so one stray byte after the loaded data
    // fails.
    EXPECT_EQ(std::count(bytes + 4 + b.loaded, bytes + b.buffer->SizeBytes(), 0),
              static_cast<long>(b.buffer->SizeBytes()) - 4 - b.loaded);
  }
  const Screen& s = CurrentScreen();
  EXPECT_EQ(s.mode, ScreenMode::Mode640x350);
  EXPECT_EQ(std::count(s.pixels, s.pixels + 640 * 350, 0), 640 * 350);  // nothing was drawn

  // Power-on empties every buffer, and loading runs again.
  StartPc(host_);
  EXPECT_EQ(STUNG.SizeBytes(), 0u);
  EXPECT_EQ(BlankTile.SizeBytes(), 0u);
  LoadPictures();
  EXPECT_EQ(STUNG.Width(), 317);
  EXPECT_EQ(STUNG.Height(), 197);
}

TEST_F(LoadPicturesTest, AMissingPictureEndsTheLoadWithFileNotFound) {
  WriteAllPictureFiles();
  fs::remove("GUY3.TNT");
  EXPECT_EQ(FatalCodeOf([] { LoadPictures(); }), 53);
  int seed = 0;
  // The seven pictures loaded before GUY3, in seed order; BlankTile has no file and would shift
  // the seeds.
  for (const PictureBuffer* b : {&AIM, &BEE1, &BEE, &BEE2, &BEE3, &POW, &GUY2}) {
    const int loaded = static_cast<int>(PictureBytes(b->Width(), b->Height())) - 4;
    const std::vector<uint8_t> data = DistinctBytes(loaded, ++seed);
    EXPECT_TRUE(std::equal(data.begin(), data.end(), b->Bytes() + 4)) << seed;
  }
  // GUY3 has its size but no data; nothing after it was created.
  EXPECT_EQ(GUY3.Width(), 35);
  EXPECT_EQ(std::count(GUY3.Bytes() + 4, GUY3.Bytes() + GUY3.SizeBytes(), 0),
            static_cast<long>(GUY3.SizeBytes()) - 4);
  EXPECT_EQ(STUNG.SizeBytes(), 0u);
  EXPECT_EQ(ManBackdrop.SizeBytes(), 0u);
  // rfind from position 0 matches only at the start, so the address itself is left unchecked.
  EXPECT_EQ(RowText(2).rfind("File not found in module ZAPHIVE at address ", 0), 0u) << RowText(2);
}

}  // namespace
