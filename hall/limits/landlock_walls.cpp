#include "hall/limits/landlock_walls.h"

#include <fcntl.h>
#include <linux/landlock.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

constexpr __u64 kRead =
    LANDLOCK_ACCESS_FS_EXECUTE | LANDLOCK_ACCESS_FS_READ_FILE | LANDLOCK_ACCESS_FS_READ_DIR;
constexpr __u64 kWrite =
    LANDLOCK_ACCESS_FS_WRITE_FILE | LANDLOCK_ACCESS_FS_REMOVE_FILE | LANDLOCK_ACCESS_FS_MAKE_REG;
// What the first Landlock handles: all of it is forbidden where no rule allows it.
constexpr __u64 kHandled = kRead | kWrite | LANDLOCK_ACCESS_FS_REMOVE_DIR |
                           LANDLOCK_ACCESS_FS_MAKE_CHAR | LANDLOCK_ACCESS_FS_MAKE_DIR |
                           LANDLOCK_ACCESS_FS_MAKE_SOCK | LANDLOCK_ACCESS_FS_MAKE_FIFO |
                           LANDLOCK_ACCESS_FS_MAKE_BLOCK | LANDLOCK_ACCESS_FS_MAKE_SYM;
// The system's files a program needs to start: its libraries, their cache, /proc and /dev.
constexpr const char* kSystem[] = {"/usr", "/lib", "/lib64", "/etc", "/proc", "/dev"};

bool Allow(int ruleset, const std::string& path, __u64 access) {
  const int fd = open(path.c_str(), O_PATH | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT;  // a system folder this machine lacks
  struct stat info {};
  fstat(fd, &info);
  // A file takes only the rights of files.
  if (!S_ISDIR(info.st_mode))
    access &=
        LANDLOCK_ACCESS_FS_EXECUTE | LANDLOCK_ACCESS_FS_READ_FILE | LANDLOCK_ACCESS_FS_WRITE_FILE;
  landlock_path_beneath_attr rule{access, fd};
  const long added = syscall(SYS_landlock_add_rule, ruleset, LANDLOCK_RULE_PATH_BENEATH, &rule, 0);
  close(fd);
  return added == 0;
}

}  // namespace

std::string RaiseLandlockWalls(const std::vector<std::string>& readable) {
  landlock_ruleset_attr attributes{kHandled};
  const long ruleset = syscall(SYS_landlock_create_ruleset, &attributes, sizeof attributes, 0);
  if (ruleset < 0) return errno == ENOSYS || errno == EOPNOTSUPP ? "" : std::strerror(errno);
  const int fd = static_cast<int>(ruleset);
  bool ok = Allow(fd, ".", kRead | kWrite);
  for (const char* folder : kSystem) ok = ok && Allow(fd, folder, kRead);
  for (const std::string& path : readable) ok = ok && Allow(fd, path, kRead);
  ok = ok && prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
       syscall(SYS_landlock_restrict_self, fd, 0) == 0;
  const std::string why = ok ? "" : std::strerror(errno);
  close(fd);
  return why;
}
