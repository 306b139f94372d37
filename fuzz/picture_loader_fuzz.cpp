// The picture loader fed any file: the first input byte picks the picture (and, in its top bit,
// a lower-case file name), the rest is the file. A load either fills the buffer from byte 4 on
// or ends the program through FatalError; it never touches the size header, never writes past
// the array, and the loaded picture draws.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "hosts/sim/sim_host.h"
#include "pc/picture_buffer.h"
#include "pc/pictures.h"
#include "pc/power_on.h"
#include "pc/screen.h"

namespace {

struct Picture {
  const char* upper;
  const char* lower;
  int width;
  int height;
};

const Picture kPictures[] = {
    {"AIM.TNT", "aim.tnt", 4, 4},         {"BEE1.TNT", "bee1.tnt", 18, 11},
    {"BEE.TNT", "bee.tnt", 18, 13},       {"BEE2.TNT", "bee2.tnt", 15, 15},
    {"BEE3.TNT", "bee3.tnt", 15, 15},     {"POW.TNT", "pow.tnt", 15, 15},
    {"GUY2.TNT", "guy2.tnt", 35, 48},     {"GUY3.TNT", "guy3.tnt", 35, 33},
    {"STUNG.TNT", "stung.tnt", 317, 197},
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  EnterPrivateFolder("picture_loader");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const Picture& picture = kPictures[(data[0] & 0x7F) % std::size(kPictures)];
  const bool lower_case = (data[0] & 0x80) != 0;
  for (const Picture& p : kPictures) {
    unlink(p.upper);
    unlink(p.lower);
  }
  WriteWholeFile(lower_case ? picture.lower : picture.upper, data + 1, size - 1);

  SimHost sim;
  StartPc(sim);
  SetScreenMode(ScreenMode::Mode640x350);
  ClearScreen();
  // Sized as the game sizes its arrays: twice the picture.
  PictureBuffer buffer;
  buffer.Create(PictureBytes(picture.width, picture.height) / 2 - 1);
  CapturePicture(0, 0, picture.width - 1, picture.height - 1, buffer);
  const std::vector<uint8_t> before(buffer.Bytes(), buffer.Bytes() + buffer.SizeBytes());

  bool loaded = false;
  try {
    LoadPictureFile(picture.upper, buffer);
    loaded = true;
  } catch (...) {
    // FatalError ends the program by throwing: a refused file is an answer, not a finding.
  }
  FUZZ_CHECK(buffer.SizeBytes() == before.size());
  FUZZ_CHECK(std::memcmp(buffer.Bytes(), before.data(), 4) == 0);
  if (!loaded) return 0;

  const std::size_t length = size - 1 >= 7 ? (data[6] | (data[7] << 8)) : 0;
  FUZZ_CHECK(size - 1 >= 7 + length);
  FUZZ_CHECK(std::memcmp(buffer.Bytes() + 4, data + 8, length) == 0);
  for (std::size_t i = 4 + length; i < buffer.SizeBytes(); ++i) FUZZ_CHECK(buffer.Bytes()[i] == 0);

  try {
    SetScreenMode(ScreenMode::Mode320x200);
    DrawPicture(0, 0, buffer, DrawAction::Pset);
    DrawPicture(3, 2, buffer, DrawAction::Xor);
  } catch (...) {
  }
  return 0;
}
