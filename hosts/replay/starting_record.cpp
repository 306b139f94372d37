/*
 * Reads the game's record file for a recording's header and puts a recorded one back before a
 * replay. Both directions look it up through FoundName, which prefers the exact name to another
 * spelling.
 */
#include "hosts/replay/starting_record.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "hosts/files/output_file.h"
#include "pc/files.h"

namespace {

// The record file's name as the game would open it: its own, or the first in any case.
std::string FoundName() {
  if (access(kRecordFileName, F_OK) == 0) return kRecordFileName;
  return FindIgnoringCase(".", kRecordFileName);
}

}  // namespace

StartingRecord ReadStartingRecord() {
  StartingRecord record;
  const std::string name = FoundName();
  if (name.empty()) return record;
  const OpenedFile opened = OpenRegularFile(name, O_RDONLY);
  if (opened.fd < 0) return record;
  record.bytes.resize(kMaxStartingRecordBytes);
  size_t filled = 0;
  // pread may return fewer bytes than asked, so reading goes on from `filled` until the limit or
  // the file's end.
  while (filled < record.bytes.size()) {
    const ssize_t n = pread(opened.fd, record.bytes.data() + filled, record.bytes.size() - filled,
                            static_cast<off_t>(filled));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    filled += static_cast<size_t>(n);
  }
  close(opened.fd);
  record.bytes.resize(filled);
  record.existed = true;
  return record;
}

bool HoldsRecordFile() {
  return !FoundName().empty();
}

std::string SeedStartingRecord(const RecordingHeader& header) {
  if (!header.start_record) return "";
  // Names that differ only in case can exist side by side, so the search repeats until none is
  // left.
  for (std::string name = FoundName(); !name.empty(); name = FoundName()) {
    if (unlink(name.c_str()) != 0) {
      return "cannot remove " + name +
             " to start from the recorded record: " + std::strerror(errno);
    }
  }
  if (!header.start_record->existed) return "";
  // O_EXCL makes this fail if the name has reappeared since the removal.
  const int fd = open(kRecordFileName, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  int error = errno;
  const std::vector<uint8_t>& bytes = header.start_record->bytes;
  if (fd >= 0 && WriteAll(fd, bytes.data(), bytes.size(), &error) == bytes.size()) {
    // close can report a late write error, so success waits for it.
    if (close(fd) == 0) return "";
    error = errno;
  } else if (fd >= 0) {
    close(fd);
  }
  return std::string("cannot write the recorded record ") + kRecordFileName + ": " +
         std::strerror(error);
}
