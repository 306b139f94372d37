/*
 * Takes a replay from file to exit status. The recording is checked before the folder is touched,
 * and the folder is seeded before the program runs, so the program finds the recorded starting
 * state. The summary goes to standard output and problems to standard error.
 */
#include "hosts/replay/run_replay.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>

#include "hosts/replay/recording.h"
#include "hosts/replay/replay_host.h"
#include "hosts/replay/screen_png.h"
#include "hosts/replay/starting_record.h"
#include "pc/pit_timer.h"
#include "status/exit_status.h"

int RunReplayHeadless(const std::function<int(Host&)>& program, const std::string& path,
                      const std::string& final_screen) {
  // The time reported is all the replay took, the reading of the file too.
  const auto started = std::chrono::steady_clock::now();
  Recording recording;
  const std::string problem = ReadRecording(path, &recording);
  if (!problem.empty()) {
    std::fprintf(stderr, "zaphive: %s: %s\n", path.c_str(), problem.c_str());
    return kExitBadRecording;
  }
  if (const std::string seeding = SeedStartingRecord(recording.header); !seeding.empty()) {
    std::fprintf(stderr, "zaphive: %s: %s\n", path.c_str(), seeding.c_str());
    return kExitFailure;
  }
  // The host keeps a reference to the recording, which must outlive it.
  ReplayHost host(recording);
  // The argument program(host) is evaluated first, so the status is judged on the finished run;
  // true makes unplayed records count as divergence.
  const int status = ReplayStatus(host, program(host), true);
  const double real =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  // Game time is the distance between two clock positions: 60 s played in 0.5 s prints 120x.
  const double played = static_cast<double>(ClockIndexStart(host.ClockIndex()) -
                                            ClockIndexStart(recording.header.start_clock_index)) /
                        kNanosPerSecond;
  std::printf("replayed %.1f s of play in %.3f s (%.0fx)\n", played, real,
              real > 0 ? played / real : 0.0);
  // A lost summary is reported but leaves the exit status alone, unlike a failed picture below.
  if (std::fflush(stdout) != 0) {
    std::fprintf(stderr, "zaphive: cannot write to standard output: %s\n", std::strerror(errno));
  }
  int end = status;
  if (!final_screen.empty()) {
    if (const std::string error = WriteScreenPng(final_screen); !error.empty()) {
      std::fprintf(stderr, "zaphive: cannot write the final screen %s: %s\n", final_screen.c_str(),
                   error.c_str());
      end = WithWriteFailure(status);
    }
  }
  if (const std::string note = host.EndNote(); !note.empty()) {
    std::fprintf(stderr, "zaphive: %s: %s\n", path.c_str(), note.c_str());
  }
  if (const std::string note = host.DivergenceNote(true); !note.empty()) {
    std::fprintf(stderr, "zaphive: %s: %s\n", path.c_str(), note.c_str());
  }
  return end;
}
