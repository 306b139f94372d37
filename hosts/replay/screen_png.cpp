/*
 * Copies the emulated screen into an indexed image and encodes it in memory before the file is
 * touched, so an encoding failure leaves whatever is at the path as it was.
 */
#include "hosts/replay/screen_png.h"

#include "hosts/files/output_file.h"
#include "pc/screen.h"
#include "tools/png/indexed_png.h"

std::string WriteScreenPng(const std::string& path) {
  const Screen& screen = CurrentScreen();
  if (screen.mode == ScreenMode::Text || screen.width <= 0) {
    return "the screen is in text mode, with no pixels to write";
  }
  IndexedImage image;
  image.width = screen.width;
  image.height = screen.height;
  image.pixels.assign(screen.pixels, screen.pixels + screen.width * screen.height);
  std::vector<uint8_t> png;
  if (std::string error = EncodeIndexedPng(image, &png); !error.empty()) return error;
  return ReplaceFileContents(path, png);
}
