/*
 * Checks loading picture files into a PictureBuffer, and the buffer's own creation and clearing at
 * power-on. The main test runs a table of files through LoadPictureFile, each into a newly
 * captured buffer, and compares the fatal code, the header and every byte behind it. File names
 * are relative, so the cases depend on the fixture's working directory.
 */
#include "pc/pictures.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "pc/screen.h"
#include "tests/support/picture_bytes.h"
#include "tests/support/powered_on.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

int OpenDescriptors() {
  // The count includes the descriptor the iterator itself holds; as each call adds the same one,
  // two counts can still be compared.
  return static_cast<int>(std::distance(fs::directory_iterator("/proc/self/fd"), {}));
}

class PicturesTest : public PoweredOnInTempDir {
 protected:
  // ASSERT_TRUE needs a void function and leaves only this helper, so the calling test goes on
  // after a failed write.
  static void Write(const std::string& name, const std::vector<uint8_t>& bytes) {
    ASSERT_TRUE(WriteFileBytes(name, bytes)) << name;
  }
};

// A 15 x 15 buffer as LoadPictures makes it before loading: header written, 244 bytes of room.
PictureBuffer CapturedBee() {
  PictureBuffer b;
  // Bound 61 makes 62 elements of 4 bytes, 248 in all. The 15 x 15 capture uses 124 of them, and a
  // blank screen leaves everything behind the header zero.
  b.Create(61);
  CapturePicture(0, 0, 14, 14, b);
  return b;
}

// The length a file declares is judged against the 244 bytes of room, not against the picture: 50
// and 244 load, 245 is refused. An oversized length is refused before any data is copied, even
// when the file is also short.
TEST_F(PicturesTest, LoadPictureFileCopiesDataBehindTheHeaderOrFails) {
  fs::create_directory("BEE2.TNT.d");
  Write("PLAIN", {1, 2, 3});
  const struct {
    const char* what;
    const char* file;  // written as BEE2.TNT unless the case says otherwise
    std::vector<uint8_t> bytes;
    const char* load;
    int code;    // -1: loads
    // -1 skips the data check, since a file that ends early may have filled part of the buffer.
    int loaded;  // data bytes expected behind the header
  } cases[] = {
      {"missing", nullptr, {}, "BEE2.TNT", 53, 0},
      {"short header", "BEE2.TNT", {0xFD, 0, 0xA0, 0, 0, 120}, "BEE2.TNT", 54, 0},
      {"empty file", "BEE2.TNT", {}, "BEE2.TNT", 54, 0},
      {"short data", "BEE2.TNT", PictureFileBytes(DistinctBytes(119), 120), "BEE2.TNT", 54, -1},
      {"no data", "BEE2.TNT", PictureFileBytes({}, 0), "BEE2.TNT", -1, 0},
      {"exact", "BEE2.TNT", PictureFileBytes(DistinctBytes(120), 120), "BEE2.TNT", -1, 120},
      {"fewer than the picture", "BEE2.TNT", PictureFileBytes(DistinctBytes(50), 50), "BEE2.TNT",
       -1, 50},
      {"all the room", "BEE2.TNT", PictureFileBytes(DistinctBytes(244), 244), "BEE2.TNT", -1, 244},
      {"past the room", "BEE2.TNT", PictureFileBytes(DistinctBytes(245), 245), "BEE2.TNT", 54, 0},
      {"past the room, short", "BEE2.TNT", PictureFileBytes(DistinctBytes(300), 0xFFFF), "BEE2.TNT",
       54, 0},
      {"other tag and words", "BEE2.TNT",
       PictureFileBytes(DistinctBytes(120), 120, 0x00, 0xFFFF, 0x1234), "BEE2.TNT", -1, 120},
      {"trailing bytes", "BEE2.TNT",
       [] {
         std::vector<uint8_t> b = PictureFileBytes(DistinctBytes(120), 120);
         // Bytes after the declared 120 must not reach the buffer.
         b.insert(b.end(), 50, 0xEE);
         return b;
       }(),
       "BEE2.TNT", -1, 120},
      {"lower case on disk", "bee2.tnt", PictureFileBytes(DistinctBytes(120), 120), "BEE2.TNT", -1,
       120},
      {"mixed case on disk", "Bee2.Tnt", PictureFileBytes(DistinctBytes(120), 120), "BEE2.TNT", -1,
       120},
      {"a directory", nullptr, {}, "BEE2.TNT.d", 75, 0},
      {"missing directory", nullptr, {}, "NODIR/BEE2.TNT", 76, 0},
      {"a file as directory", nullptr, {}, "PLAIN/BEE2.TNT", 76, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Names match in any case, so a file left under another spelling could answer for the next
    // case.
    for (const char* name : {"BEE2.TNT", "bee2.tnt", "Bee2.Tnt"}) fs::remove(name);
    if (c.file) Write(c.file, c.bytes);
    PictureBuffer bee = CapturedBee();
    const int fds = OpenDescriptors();
    EXPECT_EQ(FatalCodeOf([&] { LoadPictureFile(c.load, bee); }), c.code);
    EXPECT_EQ(OpenDescriptors(), fds);  // closed on every path
    // The size still comes from the capture; loading writes from byte 4 on.
    EXPECT_EQ(bee.Width(), 15);
    EXPECT_EQ(bee.Height(), 15);
    if (c.loaded < 0) continue;  // what a short read left behind is of no use to anyone
    const std::vector<uint8_t> data = DistinctBytes(c.loaded);
    for (int k = 4; k < 248; ++k) {
      // With 50 bytes loaded, bytes 4 to 53 hold data and 54 to 247 are still zero.
      ASSERT_EQ(bee.Bytes()[k], k - 4 < c.loaded ? data[k - 4] : 0) << k;
    }
  }
}

// Power-on empties the buffers named as the machine's picture memory, and those only.
TEST(PictureMemory, PowerOnEmptiesTheBuffersNamed) {
  // Power-on reaches these buffers after SetPictureMemory has returned, and a later test's
  // power-on may do so again, hence static storage.
  static PictureBuffer named[2], other;
  static PictureBuffer* const memory[] = {&named[0], &named[1]};
  SetPictureMemory(memory);
  for (PictureBuffer* b : {&named[0], &named[1], &other}) b->Create(9);
  SimHost host;
  StartPc(host);
  EXPECT_EQ(named[0].SizeBytes(), 0u);
  EXPECT_EQ(named[1].SizeBytes(), 0u);
  // Bound 9 gives 10 elements of 4 bytes.
  EXPECT_EQ(other.SizeBytes(), 40u);
}

TEST(PictureBuffer, CreateMakesAZeroArrayOfTheBoundAndRefusesANegativeOne) {
  PictureBuffer b;
  b.Create(0);
  EXPECT_EQ(b.SizeBytes(), 4u);
  // A non-zero byte, to show that the next Create does not carry old contents over.
  b.Bytes()[0] = 9;
  b.Create(15761);
  EXPECT_EQ(b.UpperBound(), 15761);
  EXPECT_EQ(std::count(b.Bytes(), b.Bytes() + b.SizeBytes(), 0), 63048);
  SimHost host;
  StartPc(host);
  EXPECT_EQ(FatalCodeOf([&] { b.Create(-1); }), 5);
  // The refused call leaves the earlier array in place.
  EXPECT_EQ(b.UpperBound(), 15761);
}

}  // namespace
