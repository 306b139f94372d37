#include "hosts/files/output_claim.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "hosts/files/output_file.h"

namespace {

// `.NAME.lock` in the real folder of the file a link leads to; "" when there is none.
std::string LockPath(const std::string& path) {
  const std::string target = LinkTarget(path);
  const size_t slash = target.find_last_of('/');
  const std::string folder = slash == std::string::npos ? "." : target.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
  char real[PATH_MAX];
  if (target.empty() || name.empty() || realpath(folder.c_str(), real) == nullptr) return "";
  return std::string(real) + "/." + name + ".lock";
}

bool SameFile(int fd, const std::string& path) {
  struct stat open_one, named;
  return fstat(fd, &open_one) == 0 && lstat(path.c_str(), &named) == 0 &&
         open_one.st_dev == named.st_dev && open_one.st_ino == named.st_ino;
}

}  // namespace

OutputClaim::~OutputClaim() {
  if (fd_ < 0) return;
  // Removed while still locked: whoever opened it meanwhile finds it gone and makes a new one.
  if (SameFile(fd_, lock_path_)) unlink(lock_path_.c_str());
  close(fd_);
}

std::string OutputClaim::Take(const std::string& path) {
  lock_path_ = LockPath(path);
  if (lock_path_.empty()) return "cannot find its folder";
  for (int attempt = 0; attempt < 100; ++attempt) {
    const int fd =
        open(lock_path_.c_str(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
    if (fd < 0) return "cannot make its lock " + lock_path_ + ": " + std::strerror(errno);
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
      close(fd);
      return "its lock " + lock_path_ + " is not a regular file";
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
      const int error = errno;
      close(fd);
      if (error == EWOULDBLOCK) return kClaimedByAnother;
      return "cannot lock " + lock_path_ + ": " + std::strerror(error);
    }
    // The one who held it last may have removed it between the open and the lock.
    if (SameFile(fd, lock_path_)) {
      fd_ = fd;
      return "";
    }
    close(fd);
  }
  return "cannot lock " + lock_path_ + ": it keeps changing";
}
