// The largest recording the reader takes, 256 MiB of one-step records (134 million polls that
// moved the clock), read and checked, and played whole through the game as the headless replay
// does, each against its floor: reading the same bytes and nothing more. The peak resident memory
// of the process so far is reported with each, in MiB.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "game/flow/game.h"
#include "hosts/replay/recording.h"
#include "hosts/replay/replay_host.h"
#include "tests/support/play_pictures.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr size_t kBytes = size_t{1} << 28;

// The recording, written once into a folder of its own with our pictures beside it.
class BigRecording {
 public:
  BigRecording() {
    if (dir_.Path().empty() || !play::WriteTestPictures()) std::abort();
    // Written a MiB at a time, so that making it raises no peak of its own.
    std::FILE* file = std::fopen(Path().c_str(), "wb");
    const uint8_t header[] = {'Z', 'A', 'P', 'R', 'E', 'C', 0x1a, '\n', 1, 0, 0};
    std::fwrite(header, 1, sizeof header, file);
    std::vector<uint8_t> chunk(size_t{1} << 20);
    for (size_t i = 0; i < chunk.size(); i += 2) chunk[i] = 0x00, chunk[i + 1] = 0x01;
    size_t left = kBytes - sizeof header - 3;  // an even number of bytes of one-step records
    for (; left > 0; left -= std::min(left, chunk.size())) {
      std::fwrite(chunk.data(), 1, std::min(left, chunk.size()), file);
    }
    const uint8_t two_steps[] = {0x00, 0x02, 0x02};  // the file is exactly 256 MiB
    std::fwrite(two_steps, 1, sizeof two_steps, file);
    if (std::fclose(file) != 0) std::abort();
  }
  std::string Path() const { return dir_.In("big.zaprec"); }

 private:
  TempDir dir_{TempDir::kMakeCurrent};
};

const BigRecording& Big() {
  static const BigRecording big;
  return big;
}

void ReportPeakMemory(benchmark::State& state) {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["peak_MiB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// The floor: the file's bytes into memory, nothing decoded.
void BM_ReadBytesFloor(benchmark::State& state) {
  const std::string path = Big().Path();
  std::vector<uint8_t> bytes(kBytes);
  for (auto _ : state) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    size_t filled = 0;
    for (ssize_t n; filled < kBytes && (n = read(fd, bytes.data() + filled, kBytes - filled)) > 0;)
      filled += static_cast<size_t>(n);
    close(fd);
    benchmark::DoNotOptimize(bytes.data());
  }
  ReportPeakMemory(state);
}
BENCHMARK(BM_ReadBytesFloor)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ReadRecording(benchmark::State& state) {
  const std::string path = Big().Path();
  for (auto _ : state) {
    Recording recording;
    if (!ReadRecording(path, &recording).empty()) std::abort();
    benchmark::DoNotOptimize(recording.records_end);
  }
  ReportPeakMemory(state);
}
BENCHMARK(BM_ReadRecording)->Unit(benchmark::kMillisecond)->Iterations(3);

// Read and played through the game until it runs out, as --headless does.
void BM_ReplayWhole(benchmark::State& state) {
  const std::string path = Big().Path();
  for (auto _ : state) {
    std::remove("BEEHIGH.SCR");
    Recording recording;
    if (!ReadRecording(path, &recording).empty()) std::abort();
    ReplayHost host(recording);
    benchmark::DoNotOptimize(RunZaphive(host));
  }
  ReportPeakMemory(state);
}
BENCHMARK(BM_ReplayWhole)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
