// The game's hot paths on the simulated host with our own pictures: one bee step with a
// one-pass slice, one pass of the player's slice, the collision test, and whole games of ten
// waves in simulated seconds per real second.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "game/bees/bees.h"
#include "game/flow/game.h"
#include "game/player/player.h"
#include "game/shared/bee_table.h"
#include "game/shared/game_state.h"
#include "game/shared/pictures.h"
#include "hosts/sim/sim_host.h"
#include "pc/mouse_driver.h"
#include "pc/power_on.h"
#include "pc/program_end.h"
#include "pc/screen.h"
#include "tests/support/play_pictures.h"
#include "tests/support/run_until_end.h"
#include "tests/support/temp_dir.h"

namespace {

// Our pictures in a temporary directory, loaded once per benchmark.
class PlayPictures {
 public:
  PlayPictures() {
    if (dir_.Path().empty()) std::abort();
    play::SceneOptions options;
    options.man = false;  // no sting can end a long run of steps
    if (!play::WriteTestPictures(options)) std::abort();
  }

 private:
  TempDir dir_{TempDir::kMakeCurrent};
};

void PowerOn(SimHost& host) {
  StartPc(host);
  ResetGameState();
  LoadPictures();
  SetScreenMode(ScreenMode::Mode320x200);
  DrawPicture(0, 0, STUNG, DrawAction::Xor);
  BeeStep = 16.0f;
  MouseX = 600;
  MouseY = 20;
  MouseSetPos(MouseX, MouseY);
  DrawPicture(static_cast<float>(MouseX - 4) / 2.0f, static_cast<float>(MouseY - 2), AIM,
              DrawAction::Xor);
  // A slice that ends at its first end test: one pass.
  TurnTime = -1.0f;
}

void PlaceBee(int i, float x, float y) {
  BeeX[i] = x;
  BeeY[i] = y;
  BeeFrame[i] = 1.0f;
  BeeAlive[i] = 1.0f;
  DrawPicture(x, y, BEE2, DrawAction::Xor);
}

void BM_PlayerTurnOnePass(benchmark::State& state) {
  PlayPictures pictures;
  SimHost host;
  PowerOn(host);
  for (auto _ : state) PlayerTurn();
}
BENCHMARK(BM_PlayerTurnOnePass);

// A bee walled in by blocks on all eight sides, so that every step bounces: flap, capture,
// draw, collision, removal, undo, draw, and the one-pass slice.
void BM_MoveBeeBounce(benchmark::State& state) {
  PlayPictures pictures;
  SimHost host;
  PowerOn(host);
  PictureBuffer block;
  block.Create(61);
  CapturePicture(0, 0, 14, 14, block);  // the frame's corner: solid brown
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx)
      if (dx != 0 || dy != 0) DrawPicture(130 + 16 * dx, 82 + 16 * dy, block, DrawAction::Xor);
  PlaceBee(0, 130, 82);
  for (auto _ : state) MoveBee(0);
}
BENCHMARK(BM_MoveBeeBounce);

// A bee stepping freely; put back in the middle now and then so that it never meets the frame.
void BM_MoveBeeFree(benchmark::State& state) {
  PlayPictures pictures;
  SimHost host;
  PowerOn(host);
  PlaceBee(0, 146, 98);
  int steps = 0;
  for (auto _ : state) {
    MoveBee(0);
    if (++steps == 2) {
      steps = 0;
      DrawPicture(BeeX[0], BeeY[0], BeeFrame[0] == 1.0f ? BEE2 : BEE3, DrawAction::Xor);
      PlaceBee(0, 146, 98);
    }
  }
}
BENCHMARK(BM_MoveBeeFree);

// Arg 0: no group meets, the whole loop runs; arg 1: the first compared group meets.
void BM_SpriteCollides(benchmark::State& state) {
  PlayPictures pictures;
  SimHost host;
  PowerOn(host);
  PictureBuffer backdrop;
  backdrop.Create(61);
  if (state.range(0) == 1) {
    CapturePicture(0, 0, 14, 14, backdrop);  // the frame's corner
  } else {
    CapturePicture(100, 100, 114, 114, backdrop);  // empty sky
  }
  for (auto _ : state) benchmark::DoNotOptimize(SpriteCollides(BEE3, backdrop));
}
BENCHMARK(BM_SpriteCollides)->Arg(0)->Arg(1);

// Shoots each bee in its own slice, the moment its wings flip; after ten waves, the man.
class TenWavesHost : public SimHost {
 public:
  void Poll() override {
    SimHost::Poll();
    for (int i = 0; i < 4; ++i) {
      // A wave starts every bee on frame 1; its first step turns it to 0, and its slice runs.
      const bool stepped = frame_seen_[i] == 1.0f && BeeFrame[i] == 0.0f && BeeAlive[i] != 0.0f;
      frame_seen_[i] = BeeFrame[i];
      if (!stepped) continue;
      const bool enough = TotalKills >= 40;
      const int x = enough ? 330 : 2 * (static_cast<int>(BeeX[i]) + 7);
      const int y = enough ? 160 : static_cast<int>(BeeY[i]) + 7;
      Mouse().MoveTo(x, y);
      Mouse().Button(0, true);
      Mouse().Button(0, false);
    }
  }

 private:
  float frame_seen_[4] = {};
};

void BM_WholeGameTenWaves(benchmark::State& state) {
  PlayPictures pictures;
  double simulated = 0;
  int kills = 0;
  for (auto _ : state) {
    TenWavesHost host;
    PowerOn(host);
    if (RunUntilEnd(StartGame)) {
      state.SkipWithError("the game ended the program");
      break;
    }
    simulated += static_cast<double>(host.Elapsed()) / SimHost::kNanosPerSecond;
    kills = TotalKills;
  }
  state.counters["kills"] = kills;
  state.counters["simulated_s_per_s"] = benchmark::Counter(simulated, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_WholeGameTenWaves)->Unit(benchmark::kMillisecond);

}  // namespace
