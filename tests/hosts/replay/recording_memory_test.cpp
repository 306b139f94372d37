// A recording takes no more memory than its size when it is read and played: 16 million records
// of one clock step each (32 MiB) read and played to their end in a child, whose peak resident
// memory grows by less than three times the file. Read into a record per poll, as it once was,
// the same file took 25 times its size.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cstdio>
#include <string>
#include <vector>

#include "hosts/replay/recording.h"
#include "hosts/replay/replay_host.h"
#include "pc/power_on.h"
#include "pc/program_end.h"
#include "status/exit_status.h"
#include "tests/support/child_run.h"
#include "tests/support/recording_bytes.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr size_t kRecords = size_t{16} << 20;

std::string WriteOneStepRecords(const TempDir& dir) {
  const std::string path = dir.In("long.zaprec");
  std::FILE* file = std::fopen(path.c_str(), "wb");
  const std::vector<uint8_t> header = RecordingHeaderBytes(0);
  std::fwrite(header.data(), 1, header.size(), file);
  std::vector<uint8_t> chunk(size_t{1} << 20);
  for (size_t i = 0; i < chunk.size(); i += 2) chunk[i] = 0x00, chunk[i + 1] = 0x01;
  for (size_t written = 0; written < 2 * kRecords; written += chunk.size()) {
    std::fwrite(chunk.data(), 1, chunk.size(), file);
  }
  std::fclose(file);
  return path;
}

long PeakKiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

TEST(RecordingMemory, AReadAndPlayedRecordingTakesNoMoreThanItsSize) {
  const TempDir dir;
  const std::string path = WriteOneStepRecords(dir);
  const ChildResult run = RunInChild(
      [&] {
        const long before = PeakKiB();
        Recording recording;
        if (!ReadRecording(path, &recording).empty()) return 96;
        ReplayHost host(recording);
        StartPc(host);
        try {
          for (;;) host.Poll();
        } catch (const ProgramEnd& end) {
          if (end.status != kExitRecordingEnded || host.Polls() != int64_t{kRecords} + 1) return 97;
        }
        std::printf("%ld", PeakKiB() - before);
        return 0;
      },
      120);
  ASSERT_EQ(run.Ending(), "0") << run.err;
  const long grown_kib = std::stol(run.out);
  std::printf("peak grew by %ld KiB for a %zu KiB recording\n", grown_kib, 2 * kRecords / 1024);
  EXPECT_LT(grown_kib, static_cast<long>(3 * 2 * kRecords / 1024));
}

}  // namespace
