#include "pc/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <thread>

#include "pc/host_attachment.h"

namespace {

// A write that meets the file size limit should fail like a full disk, not kill the program
// half-way through the record.
void IgnoreFileSizeSignal() {
  static const bool ignored = [] {
    std::signal(SIGXFSZ, SIG_IGN);
    return true;
  }();
  (void)ignored;
}

}  // namespace

OpenedFile OpenRegularFile(const std::string& path, int flags, mode_t mode) {
  if ((flags & O_ACCMODE) != O_RDONLY) IgnoreFileSizeSignal();
  OpenedFile opened;
  int fd;
  do {
    fd = open(path.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, mode);
  } while (fd < 0 && errno == EINTR);
  struct stat st;
  if (fd < 0) {
    opened.error = errno;
    // A socket or a FIFO without a reader refuses the open itself.
    if (opened.error != ENOENT && opened.error != ENOTDIR && stat(path.c_str(), &st) == 0 &&
        !S_ISREG(st.st_mode)) {
      opened.not_regular = true;
      opened.type = st.st_mode & S_IFMT;
    }
    return opened;
  }
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    opened.error = errno;
    opened.not_regular = true;
    opened.type = st.st_mode & S_IFMT;
    close(fd);
    return opened;
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  opened.fd = fd;
  return opened;
}

std::string FindIgnoringCase(const std::string& directory, const std::string& base) {
  std::string found;
  DIR* dir = opendir(directory.c_str());
  if (!dir) return found;
  while (const dirent* entry = readdir(dir)) {
    if (strcasecmp(entry->d_name, base.c_str()) == 0 && (found.empty() || entry->d_name < found))
      found = entry->d_name;
  }
  closedir(dir);
  return found;
}

bool LockFile(int fd, int operation, double seconds) {
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
  for (;;) {
    if (flock(fd, operation | LOCK_NB) == 0) return true;
    if (errno == EINTR) continue;
    if (errno != EWOULDBLOCK) return true;  // ENOLCK and the like: nothing to share the file with
    if (Clock::now() >= deadline) return false;
    CurrentHost().Poll();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

void UnlockFile(int fd) {
  flock(fd, LOCK_UN);
}
