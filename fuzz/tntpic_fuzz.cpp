// tntpic's decode and info commands fed any .TNT file, through the tool's own entry point. The
// first input byte picks the command: info, decode --name with a picture name, decode --size
// with a size taken from the input, or decode --size with the input's own text up to a line
// end. The command must answer 0, or 1 with its one-line refusal; a decoded PNG reads back at
// the size asked.
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "tools/png/indexed_png.h"
#include "tools/tntpic/picture_sizes.h"

// The tool's main, under another name, so its commands run in this process.
#define main TntpicMain
#include "tools/tntpic/tntpic.cpp"
#undef main

namespace {

int Run(std::vector<std::string> args) {
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  return TntpicMain(static_cast<int>(args.size()), argv.data());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  EnterPrivateFolder("tntpic");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const int command = data[0] % 4;
  std::size_t used = 1;
  std::vector<std::string> args = {"tntpic"};
  std::optional<PictureSize> asked;
  if (command == 0) {
    args.insert(args.end(), {"info", "IN.TNT"});
  } else if (command == 1) {
    if (size < 2) return 0;
    const NamedPicture& picture = kPictures[data[1] % std::size(kPictures)];
    std::string name = picture.name;
    // Names may come in either case.
    if (data[1] & 0x80) {
      for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    args.insert(args.end(), {"decode", "IN.TNT", "OUT.png", "--name", name});
    asked = picture.size;
    used = 2;
  } else if (command == 2) {
    if (size < 5) return 0;
    const int width = 1 + (data[1] | data[2] << 8) % 512;
    const int height = 1 + (data[3] | data[4] << 8) % 512;
    args.insert(args.end(), {"decode", "IN.TNT", "OUT.png", "--size",
                             std::to_string(width) + "x" + std::to_string(height)});
    asked = PictureSize{width, height};
    used = 5;
  } else {
    const auto* end = static_cast<const uint8_t*>(std::memchr(data + 1, '\n', size - 1));
    if (!end) return 0;
    const std::string text(reinterpret_cast<const char*>(data + 1),
                           reinterpret_cast<const char*>(end));
    if (text.find('\0') != std::string::npos) return 0;  // no argument holds one
    args.insert(args.end(), {"decode", "IN.TNT", "OUT.png", "--size", text});
    asked = ParseSize(text);
    used = static_cast<std::size_t>(end - data) + 1;
  }
  WriteWholeFile("IN.TNT", data + used, size - used);
  unlink("OUT.png");

  const int status = Run(args);
  FUZZ_CHECK(status == 0 || status == 1);
  if (command == 0) return 0;
  if (status == 0) {
    FUZZ_CHECK(asked.has_value());
    IndexedImage image;
    FUZZ_CHECK(ReadIndexedPng("OUT.png", &image, false).empty());
    FUZZ_CHECK(image.width == asked->width && image.height == asked->height);
    FUZZ_CHECK(image.pixels.size() == static_cast<std::size_t>(image.width) * image.height);
  } else {
    FUZZ_CHECK(access("OUT.png", F_OK) != 0);
  }
  return 0;
}
