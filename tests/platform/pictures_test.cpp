/*
 * Checks that picture files are loaded into picture buffers, and that a bad file or path ends the
 * program with the right error code. A buffer is created with an upper bound, a capture writes its
 * 4-byte header with width and height, and the file's data then goes in behind that header. Each
 * test works in its own current directory, so the loader's relative names find the files the test
 * wrote. The named buffers are globals shared by the tests, and powering on empties them. Seeded
 * data ties each buffer to its own file.
 */
#include "platform/pictures.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/screen.h"
#include "tests/platform/core_test_support.h"
#include "tests/support/picture_bytes.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// n data bytes that differ from each other and from zero, so misplaced ones show.
std::vector<uint8_t> Data(int n, int seed = 0) {
  std::vector<uint8_t> data(n);
  // The values run from 1 to 255 and repeat only after 255 bytes, as 7 and 255 share no factor.
  // Data(3) is 1, 8, 15, and seed 1 makes it 2, 9, 16.
  for (int i = 0; i < n; ++i) data[i] = static_cast<uint8_t>(1 + (i * 7 + seed) % 255);
  return data;
}

int OpenDescriptors() {
  // The count includes the descriptor the iterator itself holds. That is the same at each call, so
  // two counts can still be compared.
  return static_cast<int>(std::distance(fs::directory_iterator("/proc/self/fd"), {}));
}

// Each test in a fresh temporary directory, made current for its length.
class PicturesTest : public PoweredOn {
 protected:
  // Replaces the base SetUp rather than adding to it, so the machine starts directly in the
  // 640x350 mode.
  void SetUp() override {
    PowerOn(ScreenMode::Mode640x350);
    dir_.emplace(TempDir::kMakeCurrent);
    ASSERT_NE(dir_->Path(), "");
  }
  void TearDown() override { dir_.reset(); }

  static void Write(const std::string& name, const std::vector<uint8_t>& bytes) {
    // A failed ASSERT leaves only this helper; the calling test goes on.
    ASSERT_TRUE(WriteFileBytes(name, bytes)) << name;
  }

  // Every picture file, each of its table size, with data told apart by a seed.
  static void WriteAllPictureFiles() {
    // Each length is 4 * height * (width / 8, rounded up): 15 x 15 gives 4 * 15 * 2 = 120.
    const struct {
      const char* name;
      int length;
    } files[] = {{"AIM.TNT", 16},   {"BEE1.TNT", 132}, {"BEE.TNT", 156},
                 {"BEE2.TNT", 120}, {"BEE3.TNT", 120}, {"POW.TNT", 120},
                 {"GUY2.TNT", 960}, {"GUY3.TNT", 660}, {"STUNG.TNT", 31520}};
    int seed = 0;
    // Seeds follow the table order, from 1 for AIM to 9 for STUNG. The tests below count on these
    // numbers, so moving or inserting a row changes what they must expect.
    for (const auto& f : files) Write(f.name, PictureFileBytes(Data(f.length, ++seed), f.length));
  }

  std::optional<TempDir> dir_;
};

// A 15 x 15 buffer as LoadPictures makes it before loading: header written, 244 bytes of room.
PictureBuffer CapturedBee() {
  PictureBuffer b;
  // Bound 61 means 62 elements of 4 bytes, 248 in all, which leaves 244 behind the header.
  b.Create(61);
  // The corners are inclusive, so 0 to 14 gives 15 pixels each way. The screen is blank, so the
  // captured data is all zero.
  CapturePicture(0, 0, 14, 14, b);
  return b;
}

// The length stated in the file decides how much is copied, not the picture's size: 50 bytes load
// into a 15 x 15 picture and bytes past the stated length are ignored. 244 bytes fit and 245 do
// not, and a length beyond the room is refused before anything is copied.
TEST_F(PicturesTest, LoadPictureFileCopiesDataBehindTheHeaderOrFails) {
  fs::create_directory("BEE2.TNT.d");
  Write("PLAIN", {1, 2, 3});
  const struct {
    const char* what;
    const char* file;  // written as BEE2.TNT unless the case says otherwise
    std::vector<uint8_t> bytes;
    const char* load;
    int code;    // -1: loads
    int loaded;  // data bytes expected behind the header
  } cases[] = {
      {"missing", nullptr, {}, "BEE2.TNT", 53, 0},
      {"short header", "BEE2.TNT", {0xFD, 0, 0xA0, 0, 0, 120}, "BEE2.TNT", 54, 0},
      {"empty file", "BEE2.TNT", {}, "BEE2.TNT", 54, 0},
      {"short data", "BEE2.TNT", PictureFileBytes(Data(119), 120), "BEE2.TNT", 54, -1},
      {"no data", "BEE2.TNT", PictureFileBytes({}, 0), "BEE2.TNT", -1, 0},
      {"exact", "BEE2.TNT", PictureFileBytes(Data(120), 120), "BEE2.TNT", -1, 120},
      {"fewer than the picture", "BEE2.TNT", PictureFileBytes(Data(50), 50), "BEE2.TNT", -1, 50},
      {"all the room", "BEE2.TNT", PictureFileBytes(Data(244), 244), "BEE2.TNT", -1, 244},
      {"past the room", "BEE2.TNT", PictureFileBytes(Data(245), 245), "BEE2.TNT", 54, 0},
      {"past the room, short", "BEE2.TNT", PictureFileBytes(Data(300), 0xFFFF), "BEE2.TNT", 54, 0},
      {"other tag and words", "BEE2.TNT", PictureFileBytes(Data(120), 120, 0x00, 0xFFFF, 0x1234),
       "BEE2.TNT", -1, 120},
      {"trailing bytes", "BEE2.TNT",
       [] {
         std::vector<uint8_t> b = PictureFileBytes(Data(120), 120);
         b.insert(b.end(), 50, 0xEE);
         return b;
       }(),
       "BEE2.TNT", -1, 120},
      {"lower case on disk", "bee2.tnt", PictureFileBytes(Data(120), 120), "BEE2.TNT", -1, 120},
      {"mixed case on disk", "Bee2.Tnt", PictureFileBytes(Data(120), 120), "BEE2.TNT", -1, 120},
      {"a directory", nullptr, {}, "BEE2.TNT.d", 75, 0},
      {"missing directory", nullptr, {}, "NODIR/BEE2.TNT", 76, 0},
      {"a file as directory", nullptr, {}, "PLAIN/BEE2.TNT", 76, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Every spelling must go, because the lookup ignores case and a file left from an earlier case
    // would be found. Removing a name that does not exist is no error.
    for (const char* name : {"BEE2.TNT", "bee2.tnt", "Bee2.Tnt"}) fs::remove(name);
    if (c.file) Write(c.file, c.bytes);
    PictureBuffer bee = CapturedBee();
    const int fds = OpenDescriptors();
    EXPECT_EQ(FatalCodeOf([&] { LoadPictureFile(c.load, bee); }), c.code);
    EXPECT_EQ(OpenDescriptors(), fds);  // closed on every path
    // The header must survive each outcome, failed loads included, as the file data never replaces
    // it.
    EXPECT_EQ(bee.Width(), 15);
    EXPECT_EQ(bee.Height(), 15);
    if (c.loaded < 0) continue;  // what a short read left behind is of no use to anyone
    const std::vector<uint8_t> data = Data(c.loaded);
    // For 120 loaded bytes, 4 to 123 hold the data and 124 to 247 must still be zero.
    for (int k = 4; k < 248; ++k) {
      ASSERT_EQ(bee.Bytes()[k], k - 4 < c.loaded ? data[k - 4] : 0) << k;
    }
  }
}

TEST_F(PicturesTest, LoadPicturesCreatesEveryBufferAndCapturesTheBlankTile) {
  WriteAllPictureFiles();
  LoadPictures();
  // The backdrops have width 0 because they are created but not captured into. BlankTile is
  // captured from the empty screen, so it has a size but only zero data.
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
    const std::vector<uint8_t> data = Data(b.loaded, b.seed);
    const uint8_t* bytes = b.buffer->Bytes();
    EXPECT_TRUE(std::equal(data.begin(), data.end(), bytes + 4));
    // Everything behind the loaded bytes must be zero: for BEE2 that is 248 - 4 - 120 = 124 bytes.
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

TEST_F(PicturesTest, AMissingPictureEndsTheLoadWithFileNotFound) {
  WriteAllPictureFiles();
  fs::remove("GUY3.TNT");
  EXPECT_EQ(FatalCodeOf([] { LoadPictures(); }), 53);
  int seed = 0;
  // The list keeps the order of the written files, so the running seed matches each buffer, ending
  // with 7 for GUY2.
  for (const PictureBuffer* b : {&AIM, &BEE1, &BEE, &BEE2, &BEE3, &POW, &GUY2}) {
    // PictureBytes counts the header too, so 4 is taken off to get the data length.
    const int loaded = static_cast<int>(PictureBytes(b->Width(), b->Height())) - 4;
    const std::vector<uint8_t> data = Data(loaded, ++seed);
    EXPECT_TRUE(std::equal(data.begin(), data.end(), b->Bytes() + 4)) << seed;
  }
  // GUY3 has its size but no data; nothing after it was created.
  EXPECT_EQ(GUY3.Width(), 35);
  // The size is captured before the file is opened, which is why a failed load leaves a header
  // with zero data.
  EXPECT_EQ(std::count(GUY3.Bytes() + 4, GUY3.Bytes() + GUY3.SizeBytes(), 0),
            static_cast<long>(GUY3.SizeBytes()) - 4);
  EXPECT_EQ(STUNG.SizeBytes(), 0u);
  EXPECT_EQ(ManBackdrop.SizeBytes(), 0u);
  // Only the start of the report is compared; the address that follows is left open.
  EXPECT_EQ(RowText(2).rfind("File not found in module ZAPHIVE at address ", 0), 0u) << RowText(2);
}

TEST(PictureBuffer, CreateMakesAZeroArrayOfTheBoundAndRefusesANegativeOne) {
  PictureBuffer b;
  b.Create(0);
  EXPECT_EQ(b.SizeBytes(), 4u);
  // Dirties the buffer, so the zero count below would fail if Create kept old contents.
  b.Bytes()[0] = 9;
  b.Create(15761);
  EXPECT_EQ(b.UpperBound(), 15761);
  // Bound 15761 gives 15762 elements of 4 bytes, 63048 in all.
  EXPECT_EQ(std::count(b.Bytes(), b.Bytes() + b.SizeBytes(), 0), 63048);
  SimHost host;
  StartPc(host);
  EXPECT_EQ(FatalCodeOf([&] { b.Create(-1); }), 5);
  // A refused bound leaves the existing array in place.
  EXPECT_EQ(b.UpperBound(), 15761);
}

}  // namespace
