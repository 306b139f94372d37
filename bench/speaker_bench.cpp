// The speaker's costs: rendering time against real time, and the latency from PlayTone to the
// first sound the audio callback renders (through SDL's disk driver where no device exists).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "hosts/sdl/speaker.h"
#include "hosts/shared/square_wave.h"
#include "hosts/shared/tone_ticker.h"
#include "pc/host.h"
#include "pc/power_on.h"
#include "pc/tones.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

int64_t SteadyNanos() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch())
      .count();
}

// One second of a 500 Hz tone in audio-callback blocks: the share of a core the sound takes.
void BM_RenderSecondOfTone(benchmark::State& state) {
  TonePlayer player;
  ToneTicker ticker(player);
  SquareWaveRenderer renderer;
  std::vector<float> block(256);
  for (auto _ : state) {
    player.Enqueue({2386, 583});
    for (int done = 0; done < SquareWaveRenderer::kSampleRate; done += 256) {
      renderer.Render(block.data(), 256, [&] { return ticker.Tick(); });
    }
    benchmark::DoNotOptimize(block.data());
  }
  state.counters["core_share"] =
      benchmark::Counter(static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RenderSecondOfTone)->Unit(benchmark::kMillisecond);

class QuietHost : public Host {
 public:
  int64_t LocalNanos() override { return SteadyNanos(); }
  void Poll() override {
    std::this_thread::sleep_for(50us);
    SyncSpeaker();
  }
  void WarpPointer(int, int) override {}
  bool Interactive() override { return false; }
};

// PlayTone to the first non-silent sample, through the default device, or SDL's disk driver
// when there is none. Reports the median and the 95th percentile over the runs. Argument 0: the
// callback still runs from the last tone; 1: it has gone to sleep in the silence.
void BM_PlayToneToSound(benchmark::State& state) {
  const bool from_sleep = state.range(0) == 1;
  QuietHost host;
  StartPc(host);
  const std::filesystem::path file = std::filesystem::temp_directory_path() /
                                     ("zaphive-latency-" + std::to_string(getpid()) + ".raw");
  bool sound = StartSpeaker();
  if (!sound) {
    StopSpeaker();
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    sound = StartSpeaker();
  }
  if (!sound) {
    state.SkipWithError("no audio output, not even SDL's disk driver");
    return;
  }
  const SpeakerInfo info = CurrentSpeakerInfo();
  state.SetLabel(info.driver);
  std::vector<double> latencies_ms;
  for (auto _ : state) {
    for (int run = 0; run < (from_sleep ? 20 : 50); ++run) {
      while (Tones().TimerRunning()) host.Poll();
      if (from_sleep) {
        while (!SpeakerAsleep()) host.Poll();
      }
      // Let the last tone's tail die away and start at a random place in the block.
      std::this_thread::sleep_for(std::chrono::microseconds(20000 + 997 * (run % 7)));
      ArmSoundOnsetProbe();
      const int64_t asked = SteadyNanos();
      PlayTone(500, 0.05f);
      int64_t onset = 0;
      const int64_t give_up = asked + 1'000'000'000;
      while ((onset = SoundOnsetNanos()) == 0 && SteadyNanos() < give_up) host.Poll();
      if (onset != 0) latencies_ms.push_back((onset - asked) / 1e6);
    }
  }
  StopSpeaker();
  unsetenv("SDL_AUDIODRIVER");
  unsetenv("SDL_DISKAUDIOFILE");
  std::filesystem::remove(file);
  if (latencies_ms.empty()) {
    state.SkipWithError("no sound seen");
    return;
  }
  std::sort(latencies_ms.begin(), latencies_ms.end());
  state.counters["block_samples"] = info.block_samples;
  state.counters["median_ms"] = latencies_ms[latencies_ms.size() / 2];
  state.counters["p95_ms"] = latencies_ms[latencies_ms.size() * 95 / 100];
  state.counters["max_ms"] = latencies_ms.back();
  state.counters["runs"] = static_cast<double>(latencies_ms.size());
}
BENCHMARK(BM_PlayToneToSound)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
