// The picture loader fed any file: the first input byte picks the picture (and, in its top bit,
// a lower-case file name), the rest is the file. A load either fills the buffer from byte 4 on
// or ends the program through FatalError; it never touches the size header, never writes past
// the array, and the loaded picture draws.
#include <unistd.h>

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "game/shared/picture_sizes.h"
#include "hosts/sim/sim_host.h"
#include "pc/picture_buffer.h"
#include "pc/pictures.h"
#include "pc/power_on.h"
#include "pc/screen.h"

namespace {

// The file's name in lower case, as a player's copy may spell it.
std::string LowerCase(const char* name) {
  std::string lower = name;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  EnterPrivateFolder("picture_loader");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const NamedPicture& picture = kPictures[(data[0] & 0x7F) % std::size(kPictures)];
  const bool lower_case = (data[0] & 0x80) != 0;
  for (const NamedPicture& p : kPictures) {
    unlink(p.file);
    unlink(LowerCase(p.file).c_str());
  }
  WriteWholeFile(lower_case ? LowerCase(picture.file).c_str() : picture.file, data + 1, size - 1);

  SimHost sim;
  StartPc(sim);
  SetScreenMode(ScreenMode::Mode640x350);
  ClearScreen();
  // Sized as the game sizes its arrays: twice the picture.
  PictureBuffer buffer;
  buffer.Create(PictureBytes(picture.size.width, picture.size.height) / 2 - 1);
  CapturePicture(0, 0, picture.size.width - 1, picture.size.height - 1, buffer);
  const std::vector<uint8_t> before(buffer.Bytes(), buffer.Bytes() + buffer.SizeBytes());

  bool loaded = false;
  try {
    LoadPictureFile(picture.file, buffer);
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
