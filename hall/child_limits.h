// The bounds a verifying child runs under. posix_spawn cannot set resource limits, so the server
// spawns itself in a helper mode that sets them, drops to an unprivileged user and execs the
// verifier: nothing but that exec runs between the spawn and the verifier.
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

// The first argument of the helper mode.
inline constexpr char kLimitedExecMode[] = "--limited-exec";

// The helper's command line: PROGRAM kLimitedExecMode LIMITS... -- COMMAND...
std::vector<std::string> LimitedExecArguments(const std::string& self, const ChildLimits& limits,
                                              const std::vector<std::string>& command);
// The helper mode (argv from kLimitedExecMode on): sets the limits and execs; returns only on a
// failure, with the status to exit with after saying why on stderr.
int RunLimitedExec(int argc, char** argv);
// The user the children run as when the server runs as root: nobody, if it exists.
void UnprivilegedUser(int64_t* uid, int64_t* gid);
