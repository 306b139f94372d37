// Rasterizes the PC's two built-in character sets from the fonts-pc TrueType fonts into a C++
// table, so the program carries its glyphs and needs no font at run time.
//
// Usage: fontgen CGA.ttf EGA8.ttf OUT.cpp

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Code page 437 to Unicode. The fonts also draw look-alikes at other code points (Greek beta
// for sharp s, micro for mu ...), so each byte goes to the exact code point IBM's set shows.
constexpr uint32_t kCp437[256] = {
    0x0000, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,  // 00
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,  // 08
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,  // 10
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,  // 18
    0x0020, 0x0021, 0x0022, 0x0023, 0x0024, 0x0025, 0x0026, 0x0027,  // 20
    0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,  // 28
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037,  // 30
    0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F,  // 38
    0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,  // 40
    0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F,  // 48
    0x0050, 0x0051, 0x0052, 0x0053, 0x0054, 0x0055, 0x0056, 0x0057,  // 50
    0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,  // 58
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067,  // 60
    0x0068, 0x0069, 0x006A, 0x006B, 0x006C, 0x006D, 0x006E, 0x006F,  // 68
    0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,  // 70
    0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302,  // 78
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  // 88
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 90
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  // 98
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // A0
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // A8
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // B0
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  // B8
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // C0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  // C8
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // D0
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  // D8
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // E0
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  // E8
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // F0
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,  // F8
};

constexpr int kCellWidth = 8;

struct CharacterSet {
  const char* name;  // of the generated table
  int height;        // of a cell in pixels
  int pixel_size;    // the size at which the font's pixels land exactly on the cell
};

bool Fail(const std::string& message) {
  std::fprintf(stderr, "fontgen: %s\n", message.c_str());
  return false;
}

std::string Hex(unsigned value, int digits) {
  char text[16];
  std::snprintf(text, sizeof text, "%0*X", digits, value);
  return text;
}

// Renders all 256 codes of one set into rows[code * height + row].
bool Rasterize(FT_Library library, const char* path, const CharacterSet& set,
               std::vector<uint8_t>& rows) {
  FT_Face face;
  if (FT_New_Face(library, path, 0, &face) != 0) return Fail(std::string("cannot open ") + path);
  bool ok = true;
  if (FT_Set_Pixel_Sizes(face, 0, set.pixel_size) != 0) {
    ok = Fail(std::string("cannot set the pixel size of ") + path);
  }
  const int ascender = static_cast<int>(face->size->metrics.ascender >> 6);
  const int descender = static_cast<int>(-(face->size->metrics.descender >> 6));
  if (ok && ascender + descender != set.height) {
    ok = Fail(std::string(path) + ": cells are " + std::to_string(ascender + descender) +
              " pixels high, not " + std::to_string(set.height));
  }
  rows.assign(256 * set.height, 0);
  for (int code = 1; ok && code < 256; ++code) {
    const std::string what =
        std::string(path) + ": code 0x" + Hex(code, 2) + " (U+" + Hex(kCp437[code], 4) + ")";
    const FT_UInt glyph = FT_Get_Char_Index(face, kCp437[code]);
    if (glyph == 0) {
      ok = Fail(what + " has no glyph");
      break;
    }
    if (FT_Load_Glyph(face, glyph, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO) != 0) {
      ok = Fail(what + " cannot be rendered");
      break;
    }
    const FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    if (bitmap.rows > 0 && bitmap.pixel_mode != FT_PIXEL_MODE_MONO) {
      ok = Fail(what + " did not render as a one-bit bitmap");
      break;
    }
    const int top = ascender - slot->bitmap_top;
    const int left = slot->bitmap_left;
    const int height = static_cast<int>(bitmap.rows);
    const int width = static_cast<int>(bitmap.width);
    if (height > 0 && width > 0 &&
        (top < 0 || left < 0 || top + height > set.height || left + width > kCellWidth)) {
      ok = Fail(what + " spills outside its " + std::to_string(kCellWidth) + "x" +
                std::to_string(set.height) + " cell");
      break;
    }
    for (int y = 0; y < height; ++y) {
      const uint8_t* source = bitmap.buffer + y * bitmap.pitch;
      uint8_t row = 0;
      for (int x = 0; x < width; ++x) {
        if (source[x / 8] & (0x80 >> (x % 8))) row |= 0x80 >> (left + x);
      }
      rows[code * set.height + top + y] = row;
    }
  }
  FT_Done_Face(face);
  return ok;
}

void WriteTable(std::ofstream& out, const CharacterSet& set, const std::vector<uint8_t>& rows) {
  out << "const uint8_t " << set.name << "[256][" << set.height << "] = {\n";
  for (int code = 0; code < 256; ++code) {
    out << "    {";
    for (int y = 0; y < set.height; ++y) {
      out << (y ? ", " : "") << "0x" << Hex(rows[code * set.height + y], 2);
    }
    out << "},  // 0x" << Hex(code, 2) << "\n";
  }
  out << "};\n\n";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: fontgen CGA.ttf EGA8.ttf OUT.cpp\n");
    return 2;
  }
  const CharacterSet small{"kFont8x8", 8, 8};
  const CharacterSet tall{"kFont8x14", 14, 16};

  FT_Library library;
  if (FT_Init_FreeType(&library) != 0) {
    Fail("cannot start FreeType");
    return 1;
  }
  std::vector<uint8_t> small_rows, tall_rows;
  const bool ok = Rasterize(library, argv[1], small, small_rows) &&
                  Rasterize(library, argv[2], tall, tall_rows);
  FT_Done_FreeType(library);
  if (!ok) return 1;

  const std::string out_path = argv[3];
  const std::string temp_path = out_path + ".tmp";
  {
    std::ofstream out(temp_path, std::ios::trunc);
    out << "// Generated by fontgen from " << argv[1] << " and " << argv[2]
        << ". Do not edit.\n\n#include \"platform/font.h\"\n\n";
    WriteTable(out, small, small_rows);
    WriteTable(out, tall, tall_rows);
    out.flush();
    if (!out) {
      Fail("cannot write " + temp_path);
      return 1;
    }
  }
  // Replace the output in one step, so a failed run never leaves half a table for the build.
  if (std::rename(temp_path.c_str(), out_path.c_str()) != 0) {
    Fail("cannot rename " + temp_path + " to " + out_path);
    return 1;
  }
  return 0;
}
