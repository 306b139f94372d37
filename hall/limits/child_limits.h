// The bounds a verifying child runs under. posix_spawn cannot set resource limits, so the server
// spawns zaphive-hall-limits, a helper of libc alone that sets them, lowers its priority, drops
// to an unprivileged user and execs the verifier: nothing else runs between the spawn and it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct ChildLimits {
  int64_t cpu_seconds = 10;
  int64_t address_space_bytes = int64_t{512} << 20;  // 0: none (sanitizer builds reserve terabytes)
  int64_t file_size_bytes = int64_t{1} << 20;
  int64_t open_files = 32;
  int64_t processes = 0;  // new processes or threads the verifier may start
  int nice = 10;
  int64_t uid = -1;  // -1: stay the server's own user
  int64_t gid = -1;
};

// The status of a helper that could not set a limit or start the verifier.
inline constexpr int kLimitedExecFailed = 120;

// The helper's command line: HELPER LIMITS... -- COMMAND...
std::vector<std::string> LimitedExecArguments(const std::string& helper, const ChildLimits& limits,
                                              const std::vector<std::string>& command);
// The helper's work, from its whole command line: sets the limits and execs; returns only on a
// failure, with the status to exit with after saying why on stderr.
int RunLimitedExec(int argc, char** argv);
// The user the children run as when the server runs as root: nobody, if it exists.
void UnprivilegedUser(int64_t* uid, int64_t* gid);
