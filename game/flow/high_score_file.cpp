// BEEHIGH.SCR: one 18-byte record at offset 0, opened and closed around each use. Two games in
// one folder share it: each read and each write holds the file's advisory lock (flock), and a
// write happens only while the score still beats what the file holds, so the better record is
// never lost to the game that writes last. The record is written in one write and flushed to
// disk before the lock is let go; a write that stores only part of it puts the old bytes back.
#include "game/flow/high_score_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>

#include "game/shared/game_state.h"
#include "pc/fatal.h"
#include "pc/files.h"

namespace {

constexpr const char* kFileName = "BEEHIGH.SCR";
constexpr int kRecordBytes = 18;
// The other game holds the lock only for one read or one write; a lock held longer than this
// belongs to a program that is not sharing.
constexpr double kLockPatience = 2.0;

int high_score_fd = -1;
std::string high_score_name = kFileName;  // the name it was found under

bool IsAccessRefusal(int error) {
  return error == EACCES || error == EPERM || error == EROFS;
}

bool IsSharingConflict(int error) {
  return error == EAGAIN || error == EWOULDBLOCK || error == EBUSY || error == ETXTBSY;
}

bool IsDiskFull(int error) {
  return error == ENOSPC || error == EDQUOT || error == EFBIG;
}

// The code for a refused open, read or write that is not a full disk.
int RefusalCode(int error) {
  return IsSharingConflict(error) ? kPermissionDenied : kPathFileAccessError;
}

// Read and write if the system allows it, else write only, else read only.
OpenedFile OpenWithAnyAccess(const std::string& name, int create) {
  static constexpr int kAccessModes[] = {O_RDWR, O_WRONLY, O_RDONLY};
  OpenedFile opened;
  for (int access : kAccessModes) {
    opened = OpenRegularFile(name, access | create, 0666);
    if (opened.fd >= 0 || opened.not_regular || !IsAccessRefusal(opened.error)) break;
  }
  return opened;
}

bool Missing(const OpenedFile& opened) {
  return opened.fd < 0 && !opened.not_regular && opened.error == ENOENT;
}

void Lock(int operation) {
  if (!LockFile(high_score_fd, operation, kLockPatience))
    FatalError(kPermissionDenied, high_score_name);
}

// The record's bytes as the file holds them now, zeros past its end; the count it holds, or -1
// with errno set when the system refuses the read.
int ReadRecordBytes(uint8_t bytes[kRecordBytes]) {
  std::memset(bytes, 0, kRecordBytes);
  int done = 0;
  while (done < kRecordBytes) {
    const ssize_t n = pread(high_score_fd, bytes + done, kRecordBytes - done, done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    if (n == 0) break;  // a short file: the rest of the record stays zero
    done += static_cast<int>(n);
  }
  return done;
}

int16_t ScoreIn(const uint8_t bytes[kRecordBytes]) {
  return static_cast<int16_t>(bytes[16] | (bytes[17] << 8));
}

ssize_t WriteAt0(const uint8_t* bytes, int count) {
  ssize_t n;
  do {
    n = pwrite(high_score_fd, bytes, count, 0);
  } while (n < 0 && errno == EINTR);
  return n;
}

// A write cut short left the first `written` bytes new: the old ones go back, and a file that
// was shorter is cut back to its length.
void PutBack(const uint8_t before[kRecordBytes], int length_before, int written) {
  const int old_bytes = written < length_before ? written : length_before;
  if (old_bytes > 0) WriteAt0(before, old_bytes);
  if (length_before < written) {
    while (ftruncate(high_score_fd, length_before) != 0 && errno == EINTR) {
    }
  }
}

void Flush() {
  for (;;) {
    if (fsync(high_score_fd) == 0) return;
    if (errno == EINTR) continue;
    // A file system that cannot synchronize (EINVAL) has nothing to flush.
    if (errno == EINVAL) return;
    FatalError(IsDiskFull(errno) ? kDiskFull : kPathFileAccessError, high_score_name);
  }
}

}  // namespace

void OpenHighScoreFile() {
  CloseHighScoreFile();
  // An existing record of any case is kept, not a second one made beside it.
  std::string name = kFileName;
  OpenedFile opened = OpenWithAnyAccess(name, 0);
  if (Missing(opened)) {
    const std::string match = FindIgnoringCase(".", kFileName);
    if (!match.empty()) {
      name = match;
      opened = OpenWithAnyAccess(name, 0);
    }
    if (Missing(opened)) {
      name = kFileName;
      opened = OpenWithAnyAccess(name, O_CREAT);
    }
  }
  high_score_name = name;
  if (opened.not_regular) FatalError(kPathFileAccessError, name);
  if (opened.fd < 0) {
    if (opened.error == ENOENT || opened.error == ENOTDIR) FatalError(kPathNotFound, name);
    FatalError(RefusalCode(opened.error), name);
  }
  high_score_fd = opened.fd;
}

void ReadHighScore() {
  uint8_t bytes[kRecordBytes];
  Lock(LOCK_SH);
  if (ReadRecordBytes(bytes) < 0) FatalError(RefusalCode(errno), high_score_name);
  UnlockFile(high_score_fd);
  std::memcpy(HighScoreRecord.HighName, bytes, sizeof HighScoreRecord.HighName);
  HighScoreRecord.HighScore = ScoreIn(bytes);
}

namespace {

// Writes the record at byte 0 under the lock; with only_if_better, only while its score beats
// the file's at this moment. True when written.
bool WriteRecord(bool only_if_better) {
  uint8_t bytes[kRecordBytes];
  std::memcpy(bytes, HighScoreRecord.HighName, sizeof HighScoreRecord.HighName);
  const uint16_t score = static_cast<uint16_t>(HighScoreRecord.HighScore);
  bytes[16] = static_cast<uint8_t>(score & 0xFF);
  bytes[17] = static_cast<uint8_t>(score >> 8);

  Lock(LOCK_EX);
  uint8_t before[kRecordBytes];
  const int length_before = ReadRecordBytes(before);
  // A file opened for writing only cannot be read back: written as it is, with nothing to
  // put back.
  if (length_before < 0 && (only_if_better || errno != EBADF))
    FatalError(RefusalCode(errno), high_score_name);
  if (only_if_better && !(ScoreIn(before) < HighScoreRecord.HighScore)) {
    UnlockFile(high_score_fd);
    return false;
  }
  const ssize_t n = WriteAt0(bytes, kRecordBytes);
  if (n < 0) FatalError(IsDiskFull(errno) ? kDiskFull : RefusalCode(errno), high_score_name);
  if (n < kRecordBytes) {
    if (length_before >= 0) PutBack(before, length_before, static_cast<int>(n));
    FatalError(kDiskFull, high_score_name);
  }
  Flush();
  UnlockFile(high_score_fd);
  return true;
}

}  // namespace

void WriteHighScore() {
  WriteRecord(false);
}

bool WriteBetterHighScore() {
  return WriteRecord(true);
}

void CloseHighScoreFile() {
  if (high_score_fd < 0) return;
  close(high_score_fd);
  high_score_fd = -1;
}
