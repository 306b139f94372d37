// The settings file at its bound, 64 KiB, read as the program reads it at the start: all
// damaged lines (the most work a file can ask for: each is told or counted), and all good
// ones; each against its floor, reading the same bytes and finding its line ends.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "program/settings.h"
#include "tests/support/temp_dir.h"

namespace {

// A file of `line` over and over, up to the bound, in a folder of its own.
class BoundFile {
 public:
  explicit BoundFile(const std::string& line) {
    std::string text;
    while (text.size() + line.size() <= kSettingsFileLimit) text += line;
    lines_ = static_cast<int64_t>(text.size() / line.size());
    if (dir_.Path().empty() || !WriteFileBytes(Path(), Bytes(text))) std::abort();
  }
  std::string Path() const { return dir_.In("zaphive.conf"); }
  int64_t Lines() const { return lines_; }

 private:
  TempDir dir_;
  int64_t lines_ = 0;
};

const BoundFile& Damaged() {
  static const BoundFile file("x\n");
  return file;
}
const BoundFile& Good() {
  static const BoundFile file("volume = 50\n");
  return file;
}

void ReadAsTheProgramDoes(benchmark::State& state, const BoundFile& file) {
  for (auto _ : state) {
    std::vector<std::string> warnings;
    const SettingsFile read = ReadSettings(file.Path(), &warnings);
    benchmark::DoNotOptimize(read.settings.volume);
  }
  state.SetItemsProcessed(state.iterations() * file.Lines());
}

// The least work that does the same job: open, read the bytes, find each line's end.
void ReadAndSplit(benchmark::State& state, const BoundFile& file) {
  std::vector<char> buffer(kSettingsFileLimit + 1);
  for (auto _ : state) {
    const int fd = open(file.Path().c_str(), O_RDONLY | O_CLOEXEC);
    const ssize_t n = read(fd, buffer.data(), buffer.size());
    close(fd);
    int64_t ends = 0;
    for (const char* p = buffer.data(); n > 0 && p < buffer.data() + n; ++ends) {
      const void* end = std::memchr(p, '\n', static_cast<size_t>(buffer.data() + n - p));
      if (end == nullptr) break;
      p = static_cast<const char*>(end) + 1;
    }
    benchmark::DoNotOptimize(ends);
  }
  state.SetItemsProcessed(state.iterations() * file.Lines());
}

void BM_SettingsDamagedLines(benchmark::State& state) {
  ReadAsTheProgramDoes(state, Damaged());
}
void BM_SettingsDamagedLinesFloor(benchmark::State& state) {
  ReadAndSplit(state, Damaged());
}
void BM_SettingsGoodLines(benchmark::State& state) {
  ReadAsTheProgramDoes(state, Good());
}
void BM_SettingsGoodLinesFloor(benchmark::State& state) {
  ReadAndSplit(state, Good());
}
BENCHMARK(BM_SettingsDamagedLines);
BENCHMARK(BM_SettingsDamagedLinesFloor);
BENCHMARK(BM_SettingsGoodLines);
BENCHMARK(BM_SettingsGoodLinesFloor);

}  // namespace
