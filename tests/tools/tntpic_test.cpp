// The picture converter, run as the build runs it: files in, files and exit status out.
#include <gtest/gtest.h>
#include <png.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/picture_bytes.h"
#include "tests/support/temp_dir.h"
#include "tools/png/indexed_png.h"

namespace {

namespace fs = std::filesystem;

// What one run of the tool left: its exit status, or -1 without a normal exit, and the full text
// of both output streams.
struct Outcome {
  int status = -1;
  std::string out;
  std::string err;
};

std::string Slurp(const fs::path& path) {
  const std::vector<uint8_t> bytes = ReadFileBytes(path.string());
  return std::string(bytes.begin(), bytes.end());
}

std::vector<uint8_t> Bytes(const fs::path& path) {
  return ReadFileBytes(path.string());
}

void WriteBytes(const fs::path& path, const std::vector<uint8_t>& bytes) {
  // A failed ASSERT returns from this helper only; the calling test is marked as failed but
  // carries on.
  ASSERT_TRUE(WriteFileBytes(path.string(), bytes)) << path;
}

// A picture file with the given header fields and data_bytes zero bytes of data.
std::vector<uint8_t> TntBytes(uint8_t tag, uint16_t segment, uint16_t offset, uint16_t length,
                              std::size_t data_bytes) {
  // The length field and the real amount of data are separate arguments, so a test can make a file
  // whose header disagrees with its contents, such as length 120 over 50 bytes.
  return PictureFileBytes(std::vector<uint8_t>(data_bytes, 0), length, tag, segment, offset);
}

// Index 0 sets no bit in any plane, so a test can set a few pixels and know that all other data
// bytes are zero.
IndexedImage Blank(int w, int h) {
  IndexedImage image;
  image.width = w;
  image.height = h;
  image.pixels.assign(static_cast<std::size_t>(w * h), 0);
  return image;
}

// An RGB PNG (no palette) with one colour everywhere but pixel (0,0), which is rgb.
void WriteRgbPng(const fs::path& path, int w, int h, uint32_t rgb) {
  // Uses libpng directly because an indexed image cannot hold a colour outside the palette, which
  // is what the nearest-colour test needs.
  FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_init_io(png, f);
  png_set_IHDR(png, info, w, h, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  // One buffer serves all rows; each pass refills it completely, so the special first pixel does
  // not carry over into row 1.
  std::vector<png_byte> row(static_cast<std::size_t>(3 * w));
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const uint32_t c = (x == 0 && y == 0) ? rgb : 0xFFFF55;  // yellow elsewhere
      row[3 * x] = static_cast<png_byte>(c >> 16);
      row[3 * x + 1] = static_cast<png_byte>(c >> 8);
      row[3 * x + 2] = static_cast<png_byte>(c);
    }
    png_write_row(png, row.data());
  }
  // The end chunk must be written before the structures are freed, and the file closed last, since
  // libpng writes through it.
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  std::fclose(f);
}

class TntpicTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_NE(scratch_.Path(), ""); }

  fs::path In(const std::string& name) const { return dir_ / name; }

  // Runs the tool through the shell, which splits args at spaces; an empty string runs it with no
  // arguments. The output files are overwritten by the next run, so they are read back before
  // returning.
  Outcome Run(const std::string& args) const {
    const fs::path out = dir_ / "stdout.txt", err = dir_ / "stderr.txt";
    const std::string command =
        std::string(ZAP_BINARY_DIR "/tntpic ") + args + " >" + out.string() + " 2>" + err.string();
    const int raw = std::system(command.c_str());
    Outcome o;
    // system() returns a wait status, not an exit code, so it has to be unpacked before it can be
    // compared with 0, 1 or 2.
    o.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    o.out = Slurp(out);
    o.err = Slurp(err);
    return o;
  }

  void WritePng(const std::string& name, const IndexedImage& image) const {
    ASSERT_EQ(WriteIndexedPng(In(name).string(), image), "");
  }

  TempDir scratch_;
  // Taken from scratch_, which must be declared first to be constructed first.
  fs::path dir_ = scratch_.Path();
};

TEST_F(TntpicTest, EncodesHeaderAndPlanarRows) {
  IndexedImage image = Blank(15, 15);
  image.pixels[0] = 1;            // (0,0): plane 0, top bit of the row's first byte
  image.pixels[14] = 8;           // (14,0): plane 3, second byte, bit 1 (bit 0 is padding)
  image.pixels[15 + 8] = 15;      // (8,1): all four planes, second byte, top bit
  image.pixels[15 * 14 + 7] = 6;  // (7,14): planes 1 and 2, first byte, bit 0
  WritePng("BEE2.png", image);
  // No name or size is given, so the tool takes BEE2 from the input file's name.
  Outcome o = Run("encode " + In("BEE2.png").string() + " " + In("BEE2.TNT").string());
  ASSERT_EQ(o.status, 0) << o.err;

  // A 15-pixel row needs 2 bytes in each of 4 planes, 8 bytes in all, and 15 rows make 120.
  std::vector<uint8_t> want = TntBytes(0xFD, 0x9000, 0x0000, 120, 120);
  // Skips the 7-byte header, so that row y, plane p starts at data[8 * y + 2 * p].
  auto data = want.begin() + 7;
  data[0] = 0x80;                                          // row 0, plane 0
  // Plane 3 starts at byte 6 of the row. Pixel 14 is the seventh in its second byte, hence bit 1,
  // or 0x02.
  data[6 + 1] = 0x02;                                      // row 0, plane 3, second byte
  for (int p = 0; p < 4; ++p) data[8 + 2 * p + 1] = 0x80;  // row 1, every plane
  data[14 * 8 + 2] = 0x01;                                 // row 14, plane 1
  data[14 * 8 + 4] = 0x01;                                 // row 14, plane 2
  EXPECT_EQ(Bytes(In("BEE2.TNT")), want);
}

TEST_F(TntpicTest, EveryPictureGetsTheLengthOfItsSize) {
  // Each length is the row width rounded up to whole bytes, times 4 planes, times the height: GUY3
  // gives 5 * 4 * 33 = 660 and STUNG 40 * 4 * 197 = 31520.
  const struct {
    const char* name;
    int w, h, length;
  } kTable[] = {{"AIM", 4, 4, 16},     {"BEE", 18, 13, 156},  {"BEE1", 18, 11, 132},
                {"BEE2", 15, 15, 120}, {"BEE3", 15, 15, 120}, {"POW", 15, 15, 120},
                {"GUY2", 35, 48, 960}, {"GUY3", 35, 33, 660}, {"STUNG", 317, 197, 31520}};
  for (const auto& c : kTable) {
    SCOPED_TRACE(c.name);
    // Lower case on disk: the name is upper-cased.
    std::string png = std::string(c.name) + ".png";
    // The cast to unsigned char is needed because tolower is undefined for negative values other
    // than EOF.
    for (char& ch : png) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    WritePng(png, Blank(c.w, c.h));
    Outcome o = Run("encode " + In(png).string() + " " + In("out.TNT").string());
    ASSERT_EQ(o.status, 0) << o.err;
    std::vector<uint8_t> bytes = Bytes(In("out.TNT"));
    // Fatal, so that the header bytes read next are sure to exist.
    ASSERT_EQ(bytes.size(), 7u + c.length);
    // The length is stored low byte first: 31520 is 0x7B20, held as 0x20 then 0x7B. The shift
    // binds tighter than the OR.
    EXPECT_EQ(bytes[5] | bytes[6] << 8, c.length);
  }
}

TEST_F(TntpicTest, DecodeGivesBackTheEncodedPicture) {
  IndexedImage image = Blank(35, 33);
  // Adding the row number shifts the pattern from row to row, so swapped or repeated rows are
  // noticed. The width of 35 also leaves 5 padding bits in each plane row, which must not come
  // back as pixels.
  for (std::size_t i = 0; i < image.pixels.size(); ++i) image.pixels[i] = (i * 7 + i / 35) % 16;
  WritePng("any.png", image);
  ASSERT_EQ(
      Run("encode " + In("any.png").string() + " " + In("x.TNT").string() + " --name guy3").status,
      0);
  // The file stores a length but no width or height, so decoding has to be told the size; both
  // ways of giving it must yield the same picture.
  for (const char* size_option : {"--name GUY3", "--size 35x33"}) {
    SCOPED_TRACE(size_option);
    Outcome o =
        Run("decode " + In("x.TNT").string() + " " + In("back.png").string() + " " + size_option);
    ASSERT_EQ(o.status, 0) << o.err;
    IndexedImage back;
    ASSERT_EQ(ReadIndexedPng(In("back.png").string(), &back), "");
    EXPECT_EQ(back.width, 35);
    EXPECT_EQ(back.height, 33);
    EXPECT_EQ(back.pixels, image.pixels);
  }
}

TEST_F(TntpicTest, ExplicitSizeEncodesAnyPicture) {
  IndexedImage image = Blank(9, 2);
  image.pixels[8] = 15;  // the ninth pixel opens a second byte in every plane row
  WritePng("odd.png", image);
  Outcome o =
      Run("encode " + In("odd.png").string() + " " + In("odd.TNT").string() + " --size 9x2");
  ASSERT_EQ(o.status, 0) << o.err;
  // Nine pixels take 2 bytes a plane, so the data is 2 * 4 planes * 2 rows = 16 bytes.
  std::vector<uint8_t> want = TntBytes(0xFD, 0x9000, 0, 16, 16);
  for (int p = 0; p < 4; ++p) want[7 + 2 * p + 1] = 0x80;
  EXPECT_EQ(Bytes(In("odd.TNT")), want);
}

TEST_F(TntpicTest, InfoPrintsTheHeaderAndWhichPicturesFit) {
  WriteBytes(In("a.TNT"), TntBytes(0xFD, 0x9000, 0, 120, 120));
  // The odd tag and the 9 data bytes behind a length of 5 do not make info fail; it reports the
  // header as it stands.
  WriteBytes(In("b.TNT"), TntBytes(0x00, 0x1234, 0xABCD, 5, 9));
  Outcome a = Run("info " + In("a.TNT").string());
  EXPECT_EQ(a.status, 0);
  // A length alone cannot tell the three 15x15 pictures apart, so all of them are listed.
  EXPECT_EQ(a.out, "tag 0xFD segment 0x9000 offset 0x0000 L 120 fits BEE2 BEE3 POW\n");
  Outcome b = Run("info " + In("b.TNT").string());
  EXPECT_EQ(b.status, 0);
  EXPECT_EQ(b.out, "tag 0x00 segment 0x1234 offset 0xABCD L 5 fits no picture\n");
}

TEST_F(TntpicTest, NearestMapsRgbOnlyWhenAsked) {
  WriteRgbPng(In("pow.png"), 15, 15, 0x60F040);  // nearest to light green, 10
  Outcome refused = Run("encode " + In("pow.png").string() + " " + In("pow.TNT").string());
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE(refused.err.find("pixel (0,0) has colour #60F040"), std::string::npos) << refused.err;
  // A refused encode must not create its output file.
  EXPECT_FALSE(fs::exists(In("pow.TNT")));

  Outcome mapped =
      Run("encode " + In("pow.png").string() + " " + In("pow.TNT").string() + " --nearest");
  ASSERT_EQ(mapped.status, 0) << mapped.err;
  std::vector<uint8_t> bytes = Bytes(In("pow.TNT"));
  // 7 header bytes and 120 of data; fatal because the checks below index into it.
  ASSERT_EQ(bytes.size(), 127u);
  // Pixel (0,0) is 10 (planes 1 and 3), the rest yellow 14 (planes 1, 2, 3).
  EXPECT_EQ(bytes[7 + 0], 0x00);  // plane 0: nothing
  EXPECT_EQ(bytes[7 + 2], 0xFF);  // plane 1: all
  // Index 10 is binary 1010 and 14 is 1110, so plane 2 is where the first pixel differs: its top
  // bit is clear, leaving 0x7F.
  EXPECT_EQ(bytes[7 + 4], 0x7F);  // plane 2: all but (0,0)
  EXPECT_EQ(bytes[7 + 7], 0xFE);  // plane 3, second byte: pixels 8..14, padding 0
}

// In this table status 1 goes with input the tool cannot accept (files, names, sizes) and status 2
// with a command line put together wrongly.
TEST_F(TntpicTest, RefusesBadInputWithOneLine) {
  // 14 pixels also round up to 2 bytes a plane row, so the length would be 120 just as for 15x15;
  // the mismatch shows only in the width.
  WritePng("BEE2.png", Blank(14, 15));
  WritePng("stung.png", Blank(317, 197));
  WritePng("picture.png", Blank(4, 4));
  WriteBytes(In("short.TNT"), {0xFD, 0x00, 0x90, 0x00});
  WriteBytes(In("cut.TNT"), TntBytes(0xFD, 0x9000, 0, 120, 50));
  WriteBytes(In("aim.TNT"), TntBytes(0xFD, 0x9000, 0, 16, 16));
  // Starts with a space so it can be appended straight after the input path. The name differs from
  // the stdout.txt and stderr.txt that Run creates, so the existence check below sees only the
  // tool's output.
  const std::string out = " " + In("out").string();
  const struct {
    std::string args;
    int status;
    std::string message;
  } kTable[] = {
      {"encode " + In("BEE2.png").string() + out, 1, "is 14x15, but BEE2 is 15x15"},
      {"encode " + In("stung.png").string() + out + " --name POW", 1,
       "is 317x197, but POW is 15x15"},
      {"encode " + In("picture.png").string() + out, 1, "unknown picture name 'PICTURE'"},
      {"encode " + In("picture.png").string() + out + " --name FOO", 1,
       "unknown picture name 'FOO'"},
      {"encode " + In("picture.png").string() + out + " --size 4", 1, "bad size '4'"},
      {"encode " + In("picture.png").string() + out + " --size 0x4", 1, "bad size '0x4'"},
      {"encode " + In("missing.png").string() + out + " --name AIM", 1, "missing.png"},
      {"decode " + In("short.TNT").string() + out + " --name AIM", 1,
       "is 4 bytes, shorter than the 7-byte header"},
      {"info " + In("short.TNT").string(), 1, "shorter than the 7-byte header"},
      {"decode " + In("cut.TNT").string() + out + " --name BEE2", 1,
       "holds 50 data bytes, fewer than its length 120"},
      {"decode " + In("aim.TNT").string() + out + " --name BEE2", 1,
       "has L = 16, but BEE2 needs 120"},
      {"decode " + In("aim.TNT").string() + out + " --size 15x15", 1,
       "has L = 16, but 15x15 needs 120"},
      {"decode " + In("aim.TNT").string() + out, 2, "decode needs --name NAME or --size WxH"},
      {"decode " + In("aim.TNT").string() + out + " --name AIM --nearest", 2, "encode only"},
      {"encode " + In("picture.png").string() + out + " --name AIM --size 4x4", 2, "not both"},
      {"encode " + In("picture.png").string() + out + " --name", 2, "--name needs a value"},
      {"encode " + In("picture.png").string() + out + " --name AIM --name AIM", 2,
       "--name given twice"},
      {"encode " + In("picture.png").string(), 2, "encode takes IN.png and OUT.TNT"},
      {"info " + In("aim.TNT").string() + " --name AIM", 2, "info takes no options"},
      {"encode " + In("picture.png").string() + out + " --fast", 2, "unknown option --fast"},
      {"paint x y", 2, "unknown command 'paint'"},
      {"", 2, "no command"},
  };
  for (const auto& c : kTable) {
    SCOPED_TRACE(c.args);
    Outcome o = Run(c.args);
    EXPECT_EQ(o.status, c.status);
    // Matches a part of the message, which leaves the wording around it, such as the temporary
    // path, free to vary.
    EXPECT_NE(o.err.find(c.message), std::string::npos) << o.err;
    // One line, said by the tool.
    EXPECT_EQ(o.err.rfind("tntpic: ", 0), 0u) << o.err;
    // The first newline must be the last character, which means exactly one line. Empty output
    // would pass here, because both sides wrap to the same value, but the prefix check before it
    // catches that.
    EXPECT_EQ(o.err.find('\n'), o.err.size() - 1) << o.err;
    EXPECT_EQ(o.out, "");
    // Checked after each row, so a file left behind is reported first under the arguments that
    // made it.
    EXPECT_FALSE(fs::exists(In("out")));
  }
}

// Asking for help counts as success and prints on standard output. The phrases are matched
// literally, so rewording or respacing the help text means changing them here too.
TEST_F(TntpicTest, HelpSaysWhatItDoesAndRefuses) {
  Outcome o = Run("--help");
  EXPECT_EQ(o.status, 0);
  for (const char* phrase : {"tntpic encode IN.png OUT.TNT [--name NAME | --size WxH] [--nearest]",
                             "tntpic decode IN.TNT OUT.png (--name NAME | --size WxH)",
                             "tntpic info IN.TNT", "0xFD", "STUNG 317x197", "another size",
                             "outside the palette", "shorter than its header", "does not fit"}) {
    EXPECT_NE(o.out.find(phrase), std::string::npos) << phrase;
  }
}

}  // namespace
