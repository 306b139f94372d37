/*
 * Checks the indexed PNG reader and writer against libpng and against a colour table kept here, so
 * a wrong palette in the codec cannot cancel itself out between writing and reading. The tests
 * build pictures in memory, store them in the fixture's temporary folder and pass their paths to
 * the codec. Both codec calls return an error text that is empty on success, and the tests check
 * that text as well as the pixels.
 */
#include "tools/png/indexed_png.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// The 16 colours as the files hold them, to build test files independently of the codec.
const uint8_t kRgb[16][3] = {
    {0, 0, 0},     {0, 0, 170},     {0, 170, 0},    {0, 170, 170},   {170, 0, 0},   {170, 0, 170},
    {170, 85, 0},  {170, 170, 170}, {85, 85, 85},   {85, 85, 255},   {85, 255, 85}, {85, 255, 255},
    {255, 85, 85}, {255, 85, 255},  {255, 255, 85}, {255, 255, 255},
};

class IndexedPngTest : public ::testing::Test {
 protected:
  // An empty path means there is no folder to work in; the fatal failure here keeps the test body
  // from running.
  void SetUp() override { ASSERT_NE(scratch_.Path(), ""); }

  std::string PathOf(const std::string& name) const { return (dir_ / name).string(); }

  // Writes a picture with libpng's simplified API in any of its formats.
  std::string WriteWithLibpng(const std::string& name, int width, int height, png_uint_32 format,
                              const std::vector<uint8_t>& pixels,
                              const std::vector<uint8_t>& colormap = {}) {
    // libpng wants this structure zeroed and its version set before the first call that uses it.
    png_image picture{};
    picture.version = PNG_IMAGE_VERSION;
    picture.width = width;
    picture.height = height;
    picture.format = format;
    // The map is packed RGB, three bytes an entry, so 48 bytes give 16 entries.
    if (!colormap.empty()) picture.colormap_entries = colormap.size() / 3;
    std::string path = PathOf(name);
    // A row stride of 0 means tightly packed rows. This is EXPECT because ASSERT cannot be used in
    // a function that returns a value, so the path comes back even when the write failed.
    EXPECT_TRUE(png_image_write_to_file(&picture, path.c_str(), 0, pixels.data(), 0,
                                        colormap.empty() ? nullptr : colormap.data()))
        << picture.message;
    return path;
  }

  // An RGB picture of one colour with other colours at a few places.
  std::vector<uint8_t> RgbFilled(int width, int height, int colour) {
    std::vector<uint8_t> rgb;
    for (int i = 0; i < width * height; ++i) rgb.insert(rgb.end(), kRgb[colour], kRgb[colour] + 3);
    return rgb;
  }
  // Pixels are row by row, three bytes each: (3,4) in a picture 5 wide starts at byte (4 * 5 + 3)
  // * 3 = 69. Storing into a byte keeps the low eight bits, so 0x123456 becomes 0x12, 0x34, 0x56.
  static void SetRgb(std::vector<uint8_t>& rgb, int width, int x, int y, uint32_t colour) {
    uint8_t* p = rgb.data() + (y * width + x) * 3;
    p[0] = colour >> 16, p[1] = colour >> 8, p[2] = colour;
  }

  TempDir scratch_;
  // Initialised from scratch_, so it must stay declared after it.
  fs::path dir_ = scratch_.Path();
};

TEST_F(IndexedPngTest, RoundTripKeepsEveryIndexInAPalettePng) {
  IndexedImage image;
  image.width = 17;  // odd, so rows are not padded copies of each other
  image.height = 3;
  // 7 and 16 share no factor, so any 16 pixels in a row hold all 16 indexes. The second row starts
  // at 17 * 7 % 16 = 7, which makes a shifted or repeated row show up.
  for (int i = 0; i < image.width * image.height; ++i) image.pixels.push_back((i * 7) % 16);
  std::string path = PathOf("round.png");
  ASSERT_EQ(WriteIndexedPng(path, image), "");

  IndexedImage back;
  ASSERT_EQ(ReadIndexedPng(path, &back), "");
  EXPECT_EQ(back.width, 17);
  EXPECT_EQ(back.height, 3);
  EXPECT_EQ(back.pixels, image.pixels);

  // Other programs see the colours themselves, from an 8-bit palette.
  png_image picture{};
  picture.version = PNG_IMAGE_VERSION;
  ASSERT_TRUE(png_image_begin_read_from_file(&picture, path.c_str()));
  // Right after the begin call, format still describes the file; the next assignment replaces it
  // with the layout wanted for the output.
  EXPECT_TRUE(picture.format & PNG_FORMAT_FLAG_COLORMAP);
  picture.format = PNG_FORMAT_RGB;
  // The size macro depends on format, so the buffer can be sized only once RGB has been chosen.
  std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(picture));
  ASSERT_TRUE(png_image_finish_read(&picture, nullptr, rgb.data(), 0, nullptr));
  for (size_t i = 0; i < image.pixels.size(); ++i) {
    const uint8_t* want = kRgb[image.pixels[i]];
    ASSERT_EQ(std::vector<uint8_t>(rgb.begin() + i * 3, rgb.begin() + i * 3 + 3),
              std::vector<uint8_t>(want, want + 3))
        << "pixel " << i;
  }
}

TEST_F(IndexedPngTest, ReadsExactColoursFromEveryKindOfPng) {
  std::vector<uint8_t> all;  // one pixel of each colour, in index order
  for (int i = 0; i < 16; ++i) all.push_back(i);
  std::vector<uint8_t> rgb, rgba, reversed_map, reversed_pixels;
  for (int i = 0; i < 16; ++i) {
    rgb.insert(rgb.end(), kRgb[i], kRgb[i] + 3);
    rgba.insert(rgba.end(), kRgb[i], kRgb[i] + 3);
    rgba.push_back(255);
    // Entry i of this map is colour 15 - i. Pixel 0 therefore stores file index 15, which looks up
    // colour 0, and the expected result is the same ascending list as for the other formats.
    reversed_map.insert(reversed_map.end(), kRgb[15 - i], kRgb[15 - i] + 3);
    reversed_pixels.push_back(15 - i);  // file index 15 - i holds colour i
  }
  struct Case {
    const char* name;
    png_uint_32 format;
    std::vector<uint8_t> pixels, colormap;
  };
  const Case cases[] = {
      {"rgb.png", PNG_FORMAT_RGB, rgb, {}},
      {"rgba.png", PNG_FORMAT_RGBA, rgba, {}},
      // A palette in another order: colours count, not the file's indexes.
      {"reversed.png", PNG_FORMAT_RGB_COLORMAP, reversed_pixels, reversed_map},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string path = WriteWithLibpng(c.name, 4, 4, c.format, c.pixels, c.colormap);
    IndexedImage image;
    ASSERT_EQ(ReadIndexedPng(path, &image), "");
    EXPECT_EQ(image.width, 4);
    EXPECT_EQ(image.height, 4);
    EXPECT_EQ(image.pixels, all);
  }

  // Grey holds four of the colours: black, dark grey, light grey and white.
  std::string path = WriteWithLibpng("grey.png", 4, 1, PNG_FORMAT_GRAY, {0, 85, 170, 255});
  IndexedImage grey;
  ASSERT_EQ(ReadIndexedPng(path, &grey), "");
  // The indexes do not follow brightness: grey 85 is index 8 and grey 170 is index 7.
  EXPECT_EQ(grey.pixels, (std::vector<uint8_t>{0, 8, 7, 15}));
}

TEST_F(IndexedPngTest, OffPaletteColourIsRefusedAtItsFirstPixelOrMappedToTheNearest) {
  std::vector<uint8_t> rgb = RgbFilled(5, 6, 2);
  SetRgb(rgb, 5, 3, 4, 0x123456);  // first in row order
  SetRgb(rgb, 5, 4, 4, 0xFF4040);
  SetRgb(rgb, 5, 0, 5, 0xB0B0A0);
  std::string path = WriteWithLibpng("off.png", 5, 6, PNG_FORMAT_RGB, rgb);

  IndexedImage image;
  // Three pixels are off the palette, but the message names just the first in row order; (4,4) and
  // (0,5) come later.
  EXPECT_EQ(ReadIndexedPng(path, &image),
            path + ": pixel (3,4) has colour #123456, not one of the 16 EGA colours");
  EXPECT_EQ(image.width, 0) << "a refused picture leaves the image alone";

  // The third argument turns on nearest matching, so the file refused above is now accepted.
  ASSERT_EQ(ReadIndexedPng(path, &image, true), "");
  std::vector<uint8_t> want(30, 2);
  // In squared RGB distance, dark grey is 5579 away, blue 10084 and black 10424.
  want[4 * 5 + 3] = 8;   // dark grey is nearest to #123456
  want[4 * 5 + 4] = 12;  // #FF4040 is nearer light red than red
  want[5 * 5 + 0] = 7;
  EXPECT_EQ(image.pixels, want);
}

TEST_F(IndexedPngTest, TransparentPixelIsRefusedUnlessNearest) {
  // Brown, with the last pixel not quite opaque.
  const std::vector<uint8_t> rgba = {170, 85, 0, 255, 170, 85, 0, 255, 170, 85, 0, 254};
  std::string path = WriteWithLibpng("alpha.png", 3, 1, PNG_FORMAT_RGBA, rgba);

  IndexedImage image;
  std::string error = ReadIndexedPng(path, &image);
  EXPECT_NE(error.find("pixel (2,0)"), std::string::npos) << error;
  // With nearest matching the alpha of 254 no longer matters, and the last pixel becomes brown
  // like its neighbours.
  ASSERT_EQ(ReadIndexedPng(path, &image, true), "");
  EXPECT_EQ(image.pixels, (std::vector<uint8_t>{6, 6, 6}));
}

TEST_F(IndexedPngTest, UnreadableFilesGiveOneLineErrorsNamingThem) {
  std::string text = PathOf("text.png");
  // The temporary stream is destroyed at the end of the statement, which flushes and closes the
  // file before it is read.
  std::ofstream(text) << "not a picture\n";

  IndexedImage good;
  good.width = 40;
  good.height = 40;
  good.pixels.assign(1600, 9);
  std::string whole = PathOf("whole.png");
  ASSERT_EQ(WriteIndexedPng(whole, good), "");
  std::string cut = PathOf("cut.png");
  fs::copy_file(whole, cut);
  // Half the file still begins with the PNG signature, so this case fails later in reading than
  // the text file does.
  fs::resize_file(cut, fs::file_size(whole) / 2);

  for (const std::string& path : {PathOf("missing.png"), text, cut}) {
    IndexedImage image;
    std::string error = ReadIndexedPng(path, &image);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test;
    // the next check demands some text after the prefix.
    EXPECT_EQ(error.rfind(path + ": ", 0), 0u) << error;
    EXPECT_GT(error.size(), path.size() + 2) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    EXPECT_EQ(image.width, 0);
  }
}

TEST_F(IndexedPngTest, WriteRefusesBadImagesAndBadPaths) {
  IndexedImage bad_index;
  bad_index.width = 2;
  bad_index.height = 1;
  // 16 is one past the highest index, 15.
  bad_index.pixels = {3, 16};
  IndexedImage short_pixels;
  short_pixels.width = 2;
  short_pixels.height = 2;
  short_pixels.pixels = {1, 2, 3};
  IndexedImage fine;
  fine.width = 1;
  fine.height = 1;
  fine.pixels = {1};

  struct Case {
    std::string path;
    // A reference, so the images above must outlive the table.
    const IndexedImage& image;
  };
  const Case cases[] = {
      {PathOf("index.png"), bad_index},
      {PathOf("short.png"), short_pixels},
      {PathOf("no/such/dir.png"), fine},
  };
  for (const Case& c : cases) {
    std::string error = WriteIndexedPng(c.path, c.image);
    EXPECT_EQ(error.rfind(c.path + ": ", 0), 0u) << error;
    // A refused write must not leave an empty or partial file behind.
    EXPECT_FALSE(fs::exists(c.path)) << c.path;
  }
}

}  // namespace
