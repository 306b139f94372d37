// BEEHIGH.SCR: one 18-byte record at offset 0, opened and closed around each use. The record is
// written in a single write and flushed to disk before the file is closed, so a crash or a
// closed window never leaves a torn record behind.
#include "game/high_score_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

#include "game/shared/game_state.h"
#include "platform/fatal.h"

namespace {

constexpr const char* kFileName = "BEEHIGH.SCR";
constexpr int kRecordBytes = 18;

int high_score_fd = -1;

bool IsAccessRefusal(int error) {
  return error == EACCES || error == EPERM || error == EROFS;
}

bool IsSharingConflict(int error) {
  return error == EAGAIN || error == EWOULDBLOCK || error == EBUSY || error == ETXTBSY;
}

// The code for a refused open, read or write that is not a full disk.
int RefusalCode(int error) {
  return IsSharingConflict(error) ? kPermissionDenied : kPathFileAccessError;
}

}  // namespace

void OpenHighScoreFile() {
  CloseHighScoreFile();
  // Read and write if the system allows it, else write only, else read only.
  static constexpr int kAccessModes[] = {O_RDWR, O_WRONLY, O_RDONLY};
  int error = 0;
  for (int access : kAccessModes) {
    int fd;
    do {
      fd = open(kFileName, access | O_CREAT | O_CLOEXEC, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd >= 0) {
      high_score_fd = fd;
      return;
    }
    error = errno;
    if (!IsAccessRefusal(error)) break;
  }
  if (error == ENOENT || error == ENOTDIR) FatalError(kPathNotFound);
  FatalError(RefusalCode(error));
}

void ReadHighScore() {
  uint8_t bytes[kRecordBytes] = {};
  int done = 0;
  while (done < kRecordBytes) {
    const ssize_t n = pread(high_score_fd, bytes + done, kRecordBytes - done, done);
    if (n < 0) {
      if (errno == EINTR) continue;
      FatalError(RefusalCode(errno));
    }
    if (n == 0) break;  // a short file: the rest of the record stays zero
    done += static_cast<int>(n);
  }
  std::memcpy(HighScoreRecord.HighName, bytes, sizeof HighScoreRecord.HighName);
  HighScoreRecord.HighScore = static_cast<int16_t>(bytes[16] | (bytes[17] << 8));
}

void WriteHighScore() {
  uint8_t bytes[kRecordBytes];
  std::memcpy(bytes, HighScoreRecord.HighName, sizeof HighScoreRecord.HighName);
  const uint16_t score = static_cast<uint16_t>(HighScoreRecord.HighScore);
  bytes[16] = static_cast<uint8_t>(score & 0xFF);
  bytes[17] = static_cast<uint8_t>(score >> 8);

  ssize_t n;
  do {
    n = pwrite(high_score_fd, bytes, kRecordBytes, 0);
  } while (n < 0 && errno == EINTR);
  if (n < 0) {
    if (errno == ENOSPC || errno == EDQUOT) FatalError(kDiskFull);
    FatalError(RefusalCode(errno));
  }
  if (n < kRecordBytes) FatalError(kDiskFull);

  // Devices that cannot be synchronized (EINVAL) have nothing to flush.
  if (fsync(high_score_fd) != 0 && errno != EINVAL) {
    if (errno == ENOSPC || errno == EDQUOT) FatalError(kDiskFull);
    FatalError(kPathFileAccessError);
  }
}

void CloseHighScoreFile() {
  if (high_score_fd < 0) return;
  close(high_score_fd);
  high_score_fd = -1;
}
