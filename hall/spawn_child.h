// A child program started with posix_spawn (never a fork that goes on running this threaded
// program), its stdin /dev/null, its stdout and stderr read back up to a bound, killed at a
// deadline.
#pragma once

#include <string>
#include <vector>

struct SpawnResult {
  bool started = false;
  bool timed_out = false;
  int status = -1;  // exit status, when it exited
  int signal = 0;
  std::string out, err;
  std::string problem;  // why it did not start
};

SpawnResult SpawnAndWait(const std::vector<std::string>& args, const std::string& directory,
                         double deadline_seconds);
