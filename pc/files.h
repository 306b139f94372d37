// Files of the current directory, opened so that nothing can block: a FIFO, socket or device
// under a game file's name is refused at once instead of waiting for the other end.
#pragma once

#include <sys/types.h>

#include <string>

struct OpenedFile {
  int fd = -1;               // open and a regular file, or -1
  bool not_regular = false;  // the name exists but is no regular file (fd is then -1)
  mode_t type = 0;           // its S_IFMT type when not_regular
  int error = 0;             // errno of a failed open otherwise
};

// Opens path (flags as for open(2); EINTR retried, no controlling terminal, closed on exec) and
// keeps it only when it is a regular file, then in blocking mode. A file opened for writing
// never raises SIGXFSZ: a write past the size limit fails with EFBIG instead.
OpenedFile OpenRegularFile(const std::string& path, int flags, mode_t mode = 0);

// The entry of directory whose name equals base ignoring case, the first in byte order so the
// choice never depends on the order of the directory; "" when there is none.
std::string FindIgnoringCase(const std::string& directory, const std::string& base);

// Takes the advisory lock (flock LOCK_SH or LOCK_EX) on an open file. While another holds it,
// tries again every millisecond for up to seconds, polling the host so a close is still
// answered; false when it stays taken. A file system without locks counts as locked.
bool LockFile(int fd, int operation, double seconds);
void UnlockFile(int fd);
