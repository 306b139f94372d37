#include "game/shared/pictures.h"

#include "pc/pictures.h"
#include "pc/screen.h"

PictureBuffer AIM, BEE1, BEE, BEE2, BeeBackdrop, BEE3, POW, BlankTile, GUY2, GUY3, STUNG,
    ManBackdrop;

namespace {

// Power-on empties them with the rest of the machine's memory.
PictureBuffer* const kAllBuffers[] = {&AIM, &BEE1,      &BEE,  &BEE2, &BeeBackdrop, &BEE3,
                                      &POW, &BlankTile, &GUY2, &GUY3, &STUNG,       &ManBackdrop};
const bool kInMemory = (SetPictureMemory(kAllBuffers), true);

// One loaded picture: its buffer, the scratch buffer created right after it (if any), its
// table entry.
struct LoadStep {
  PictureBuffer* buffer;
  PictureBuffer* companion;
  const NamedPicture& picture;
};

const LoadStep kLoadSteps[] = {
    {&AIM, nullptr, Picture("AIM")},     {&BEE1, nullptr, Picture("BEE1")},
    {&BEE, nullptr, Picture("BEE")},     {&BEE2, &BeeBackdrop, Picture("BEE2")},
    {&BEE3, nullptr, Picture("BEE3")},   {&POW, &BlankTile, Picture("POW")},
    {&GUY2, nullptr, Picture("GUY2")},   {&GUY3, nullptr, Picture("GUY3")},
    {&STUNG, nullptr, Picture("STUNG")},
};

// Every array has room for twice the picture it holds.
constexpr int BoundFor(PictureSize size) {
  return PictureBytes(size.width, size.height) / 2 - 1;
}

// ManBackdrop takes GUY2's bound, not one sized by its own capture.
constexpr int kManBackdropBound = BoundFor(Picture("GUY2").size);

// BlankTile: a bee's 15x15 square of the still blank screen.
constexpr int kBlankTileLeft = 75, kBlankTileTop = 75, kBlankTileRight = 89, kBlankTileBottom = 89;

}  // namespace

void LoadPictures() {
  SetScreenMode(ScreenMode::Mode640x350);
  ClearScreen();
  for (const LoadStep& step : kLoadSteps) {
    const PictureSize size = step.picture.size;
    const int bound = BoundFor(size);
    step.buffer->Create(bound);
    if (step.companion) step.companion->Create(bound);
    // The capture of the blank screen writes the size header the file itself does not carry.
    CapturePicture(0, 0, size.width - 1, size.height - 1, *step.buffer);
    LoadPictureFile(step.picture.file, *step.buffer);
  }
  ManBackdrop.Create(kManBackdropBound);
  CapturePicture(kBlankTileLeft, kBlankTileTop, kBlankTileRight, kBlankTileBottom, BlankTile);
}
