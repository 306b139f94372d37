// libpng reports errors by longjmp, so every libpng call sits in a small function that holds no
// C++ object across its setjmp; the C++ work (vectors, messages) happens around those functions.
#include "tools/png/indexed_png.h"

#include <png.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

struct Rgb {
  uint8_t r, g, b;
};

// The adapter's default RGBI palette; kept here so the codec does not depend on the platform.
constexpr Rgb kPalette[16] = {
    {0, 0, 0},     {0, 0, 170},     {0, 170, 0},    {0, 170, 170},   {170, 0, 0},   {170, 0, 170},
    {170, 85, 0},  {170, 170, 170}, {85, 85, 85},   {85, 85, 255},   {85, 255, 85}, {85, 255, 255},
    {255, 85, 85}, {255, 85, 255},  {255, 255, 85}, {255, 255, 255},
};

// Larger pictures than this are refused before any memory is taken for them.
constexpr png_uint_32 kMaxSide = 4096;

// Where libpng's error callback leaves its message before it jumps back.
struct PngError {
  char message[200] = "";
};

[[noreturn]] void OnPngError(png_structp png, png_const_charp message) {
  auto* error = static_cast<PngError*>(png_get_error_ptr(png));
  std::snprintf(error->message, sizeof error->message, "%s", message);
  png_longjmp(png, 1);
}

void OnPngWarning(png_structp, png_const_charp) {}

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

std::string OpenError(const std::string& path, const char* what) {
  return path + ": cannot " + what + ": " + std::strerror(errno);
}

// Reads the header and asks libpng for 8-bit RGBA rows whatever the file holds.
bool ReadHeader(png_structp png, png_infop info, std::FILE* file, png_uint_32* width,
                png_uint_32* height) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_init_io(png, file);
  png_set_sig_bytes(png, 8);
  png_set_user_limits(png, kMaxSide, kMaxSide);
  png_read_info(png, info);
  png_set_expand(png);  // palette and low-depth grey to 8 bits, tRNS to alpha
  png_set_strip_16(png);
  png_set_gray_to_rgb(png);
  png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  *width = png_get_image_width(png, info);
  *height = png_get_image_height(png, info);
  return true;
}

bool ReadRows(png_structp png, png_infop info, png_bytepp rows) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_read_image(png, rows);
  png_read_end(png, info);
  return true;
}

void AppendBytes(png_structp png, png_bytep data, png_size_t size) {
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + size);
}

void NoFlush(png_structp) {}

bool WriteRows(png_structp png, png_infop info, std::vector<uint8_t>* out,
               const IndexedImage& image, png_bytepp rows, int transparent) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_write_fn(png, out, AppendBytes, NoFlush);
  png_set_IHDR(png, info, static_cast<png_uint_32>(image.width),
               static_cast<png_uint_32>(image.height), 8, PNG_COLOR_TYPE_PALETTE,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_color palette[16];
  for (int i = 0; i < 16; ++i) palette[i] = {kPalette[i].r, kPalette[i].g, kPalette[i].b};
  png_set_PLTE(png, info, palette, 16);
  if (transparent >= 0 && transparent < 16) {
    png_byte alpha[16];
    for (int i = 0; i < 16; ++i) alpha[i] = i == transparent ? 0 : 255;
    png_set_tRNS(png, info, alpha, 16, nullptr);
  }
  png_write_info(png, info);
  png_write_image(png, rows);
  png_write_end(png, info);
  return true;
}

int SquaredDistance(const Rgb& a, const uint8_t* rgb) {
  int dr = a.r - rgb[0], dg = a.g - rgb[1], db = a.b - rgb[2];
  return dr * dr + dg * dg + db * db;
}

// The palette index of an exact colour, or -1.
int ExactIndex(const uint8_t* rgb) {
  for (int i = 0; i < 16; ++i) {
    if (SquaredDistance(kPalette[i], rgb) == 0) return i;
  }
  return -1;
}

// Ties go to the lower index, so a colour halfway between two maps the same way every time.
int NearestIndex(const uint8_t* rgb) {
  int best = 0;
  for (int i = 1; i < 16; ++i) {
    if (SquaredDistance(kPalette[i], rgb) < SquaredDistance(kPalette[best], rgb)) best = i;
  }
  return best;
}

std::string PixelError(const std::string& path, png_uint_32 x, png_uint_32 y, const uint8_t* rgba) {
  char text[120];
  if (rgba[3] != 255) {
    std::snprintf(text, sizeof text, ": pixel (%u,%u) is not opaque (alpha %u)", x, y, rgba[3]);
  } else {
    std::snprintf(text, sizeof text,
                  ": pixel (%u,%u) has colour #%02X%02X%02X, not one of the 16 EGA colours", x, y,
                  rgba[0], rgba[1], rgba[2]);
  }
  return path + text;
}

}  // namespace

std::string EncodeIndexedPng(const IndexedImage& image, std::vector<uint8_t>* png_bytes,
                             int transparent) {
  png_bytes->clear();
  if (image.width <= 0 || image.height <= 0 ||
      image.pixels.size() != static_cast<size_t>(image.width) * image.height) {
    return "cannot write a " + std::to_string(image.width) + "x" + std::to_string(image.height) +
           " picture from " + std::to_string(image.pixels.size()) + " pixels";
  }
  for (size_t i = 0; i < image.pixels.size(); ++i) {
    if (image.pixels[i] > 15) {
      return "pixel (" + std::to_string(i % image.width) + "," + std::to_string(i / image.width) +
             ") has colour index " + std::to_string(image.pixels[i]) + ", not 0..15";
    }
  }
  std::vector<png_bytep> rows(image.height);
  for (int y = 0; y < image.height; ++y) {
    // libpng's row type is not const, but writing only reads the rows.
    rows[y] = const_cast<png_bytep>(image.pixels.data() + static_cast<size_t>(y) * image.width);
  }
  PngError error;
  png_structp png =
      png_create_write_struct(PNG_LIBPNG_VER_STRING, &error, OnPngError, OnPngWarning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) std::snprintf(error.message, sizeof error.message, "out of memory");
  const bool ok = info && WriteRows(png, info, png_bytes, image, rows.data(), transparent);
  png_destroy_write_struct(&png, &info);
  if (!ok) png_bytes->clear();
  return ok ? "" : error.message;
}

std::string WriteIndexedPng(const std::string& path, const IndexedImage& image, int transparent) {
  std::vector<uint8_t> bytes;
  if (const std::string error = EncodeIndexedPng(image, &bytes, transparent); !error.empty()) {
    return path + ": " + error;
  }
  // A file that was there before is never removed, whatever happens to the write.
  struct stat st;
  const bool existed = stat(path.c_str(), &st) == 0;
  File file(std::fopen(path.c_str(), "wb"));
  if (!file) return OpenError(path, "create");
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file.get()) == bytes.size();
  // A full disk shows only when the buffered bytes are flushed.
  const int closed = std::fclose(file.release());
  if (written && closed == 0) return "";
  const std::string cause = std::strerror(errno);
  if (!existed) std::remove(path.c_str());
  return path + ": " + cause;
}

std::string ReadIndexedPng(const std::string& path, IndexedImage* image, bool nearest) {
  File file(std::fopen(path.c_str(), "rb"));
  if (!file) return OpenError(path, "open");
  png_byte signature[8];
  if (std::fread(signature, 1, 8, file.get()) != 8 || png_sig_cmp(signature, 0, 8) != 0) {
    return path + ": not a PNG file";
  }

  PngError error;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &error, OnPngError, OnPngWarning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return path + ": out of memory";
  }
  png_uint_32 width = 0, height = 0;
  std::vector<uint8_t> rgba;
  bool ok = ReadHeader(png, info, file.get(), &width, &height);
  if (ok) {
    rgba.resize(static_cast<size_t>(width) * height * 4);
    std::vector<png_bytep> rows(height);
    for (png_uint_32 y = 0; y < height; ++y)
      rows[y] = rgba.data() + static_cast<size_t>(y) * width * 4;
    ok = ReadRows(png, info, rows.data());
  }
  png_destroy_read_struct(&png, &info, nullptr);
  if (!ok) return path + ": " + error.message;

  IndexedImage result;
  result.width = static_cast<int>(width);
  result.height = static_cast<int>(height);
  result.pixels.resize(static_cast<size_t>(width) * height);
  for (png_uint_32 y = 0; y < height; ++y) {
    for (png_uint_32 x = 0; x < width; ++x) {
      size_t i = static_cast<size_t>(y) * width + x;
      const uint8_t* pixel = rgba.data() + i * 4;
      int index = pixel[3] == 255 ? ExactIndex(pixel) : -1;
      if (index < 0) {
        // Nearest mapping ignores alpha: the colour under a transparent pixel is what was drawn.
        if (!nearest) return PixelError(path, x, y, pixel);
        index = NearestIndex(pixel);
      }
      result.pixels[i] = static_cast<uint8_t>(index);
    }
  }
  *image = std::move(result);
  return "";
}
