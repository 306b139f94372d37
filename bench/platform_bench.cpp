// The display core's hot paths: a full-screen scene, a bee-sized sprite and its backdrop, and a
// row of text.
#include <benchmark/benchmark.h>

#include <string>

#include "hosts/sim/sim_host.h"
#include "pc/picture_buffer.h"
#include "pc/power_on.h"
#include "pc/screen.h"
#include "pc/text.h"

namespace {

// A w x h picture of busy pixel bytes.
PictureBuffer Picture(int w, int h) {
  PictureBuffer b;
  b.Create(PictureBytes(w, h) / 2 - 1);
  CapturePicture(0, 0, w - 1, h - 1, b);
  for (int k = 4; k < PictureBytes(w, h); ++k) b.Bytes()[k] = static_cast<uint8_t>(k * 37);
  return b;
}

void PowerOn320x200(SimHost& host) {
  StartPc(host);
  SetScreenMode(ScreenMode::Mode320x200);
}

void BM_DrawFullScreenXor(benchmark::State& state) {
  SimHost host;
  PowerOn320x200(host);
  const PictureBuffer scene = Picture(317, 197);
  for (auto _ : state) {
    DrawPicture(0, 0, scene, DrawAction::Xor);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_DrawFullScreenXor);

void BM_DrawSpriteXor(benchmark::State& state) {
  SimHost host;
  PowerOn320x200(host);
  const PictureBuffer bee = Picture(15, 15);
  for (auto _ : state) {
    DrawPicture(153.5f, 90, bee, DrawAction::Xor);  // off the 8-pixel grid, as bees usually are
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_DrawSpriteXor);

void BM_CaptureSprite(benchmark::State& state) {
  SimHost host;
  PowerOn320x200(host);
  DrawPicture(0, 0, Picture(317, 197), DrawAction::Pset);
  PictureBuffer backdrop;
  backdrop.Create(61);
  for (auto _ : state) {
    CapturePicture(153, 90, 167, 104, backdrop);
    benchmark::DoNotOptimize(backdrop.Bytes());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_CaptureSprite);

void BM_PrintText40(benchmark::State& state) {
  SimHost host;
  PowerOn320x200(host);
  const std::string line = "Number of Bees killed  1234567890 ABCDEF";
  for (auto _ : state) {
    MoveTextCursor(25, 1);
    PrintText(line, false);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_PrintText40);

}  // namespace
