#include "hall/limits/child_limits.h"

#include <dirent.h>
#include <grp.h>
#include <limits.h>
#include <pwd.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "hall/limits/landlock_walls.h"

namespace {

// Sets both limits to the value, or to the hard limit when that is lower: past it only a
// privileged process may go.
bool SetLimit(int resource, int64_t value, const char* what) {
  rlimit now{};
  rlim_t wanted = static_cast<rlim_t>(value);
  if (getrlimit(resource, &now) == 0 && now.rlim_max != RLIM_INFINITY && now.rlim_max < wanted)
    wanted = now.rlim_max;
  const rlimit limit{wanted, wanted};
  if (setrlimit(resource, &limit) == 0) return true;
  std::fprintf(stderr, "cannot limit the verifier's %s: %s\n", what, std::strerror(errno));
  return false;
}

bool DropUser(int64_t uid, int64_t gid) {
  if (uid < 0) return true;
  if (setgroups(0, nullptr) != 0 || setgid(static_cast<gid_t>(gid)) != 0 ||
      setuid(static_cast<uid_t>(uid)) != 0) {
    std::fprintf(stderr, "cannot run the verifier as user %lld: %s\n", static_cast<long long>(uid),
                 std::strerror(errno));
    return false;
  }
  return true;
}

// What the verifier may read: the files of its command line (its program, the recording) and
// what the links of its folder (the pictures) lead to, each by its real path.
std::vector<std::string> Readable(char** command) {
  std::vector<std::string> paths;
  char real[PATH_MAX];
  for (char** arg = command; *arg != nullptr; ++arg) {
    if (realpath(*arg, real) != nullptr) paths.push_back(real);
  }
  if (DIR* folder = opendir(".")) {
    while (const dirent* entry = readdir(folder)) {
      if (entry->d_type == DT_LNK && realpath(entry->d_name, real) != nullptr)
        paths.push_back(real);
    }
    closedir(folder);
  }
  return paths;
}

}  // namespace

std::vector<std::string> LimitedExecArguments(const std::string& helper, const ChildLimits& limits,
                                              const std::vector<std::string>& command) {
  std::vector<std::string> args = {helper};
  for (const int64_t value :
       {limits.cpu_seconds, limits.address_space_bytes, limits.file_size_bytes, limits.open_files,
        limits.processes, static_cast<int64_t>(limits.nice), limits.uid, limits.gid}) {
    args.push_back(std::to_string(value));
  }
  args.push_back("--");
  args.insert(args.end(), command.begin(), command.end());
  return args;
}

int RunLimitedExec(int argc, char** argv) {
  constexpr int kValues = 8;
  if (argc < kValues + 3 || std::strcmp(argv[kValues + 1], "--") != 0) {
    std::fprintf(stderr, "usage: %s CPU AS FSIZE NOFILE NPROC NICE UID GID -- COMMAND...\n",
                 argv[0]);
    return kLimitedExecFailed;
  }
  int64_t v[kValues];
  for (int i = 0; i < kValues; ++i) v[i] = std::strtoll(argv[i + 1], nullptr, 10);
  errno = 0;
  if (nice(static_cast<int>(v[5])) == -1 && errno != 0) {
    std::fprintf(stderr, "cannot lower the verifier's priority: %s\n", std::strerror(errno));
    return kLimitedExecFailed;
  }
  // The user first: a limit on processes is checked against the user the verifier runs as.
  if (!DropUser(v[6], v[7])) return kLimitedExecFailed;
  char** command = argv + kValues + 2;
  const std::string walls = RaiseLandlockWalls(Readable(command));
  if (!walls.empty()) {
    std::fprintf(stderr, "cannot wall the verifier in: %s\n", walls.c_str());
    return kLimitedExecFailed;
  }
  // The limits last, just before the exec: nothing of this helper runs under them.
  if (!SetLimit(RLIMIT_CPU, v[0], "processor time") ||
      (v[1] > 0 && !SetLimit(RLIMIT_AS, v[1], "memory")) ||
      !SetLimit(RLIMIT_FSIZE, v[2], "file size") || !SetLimit(RLIMIT_NOFILE, v[3], "open files") ||
      !SetLimit(RLIMIT_NPROC, v[4], "processes")) {
    return kLimitedExecFailed;
  }
  execv(command[0], command);
  std::fprintf(stderr, "cannot start the verifier %s: %s\n", command[0], std::strerror(errno));
  return kLimitedExecFailed;
}

void UnprivilegedUser(int64_t* uid, int64_t* gid) {
  *uid = -1;
  *gid = -1;
  if (geteuid() != 0) return;
  if (const passwd* user = getpwnam("nobody")) {
    *uid = user->pw_uid;
    *gid = user->pw_gid;
  }
}
