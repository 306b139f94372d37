// The files the program writes besides the game's own: a recording and a final screen. A name
// that is one of the game's own files or is no regular file (a device, a FIFO, a folder) is
// refused before anything starts; what is written goes under a temporary name in the target's
// folder and takes the target's place only when whole, so a failure leaves what was there.
#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The game's own files, in any case: the nine pictures and the record.
inline constexpr const char* kGameFiles[] = {
    "AIM.TNT", "BEE.TNT",  "BEE1.TNT", "BEE2.TNT",  "BEE3.TNT",
    "POW.TNT", "GUY2.TNT", "GUY3.TNT", "STUNG.TNT", "BEEHIGH.SCR",
};

// "" when path may be written; otherwise why not, a few words: one of the game's own files (by
// its name or the name a link leads to), no regular file, a file its mode and owner keep this
// user from writing, a folder that is missing or cannot be written into, or the same file as
// `read_file` (one the program reads, when not "").
std::string RefusedOutput(const std::string& path, const std::string& read_file = "");

// Whether a file's mode lets this process's user write it: the owner's bits for its owner, the
// group's for its group, the others' for anyone else. Root is no exception: a file made
// read-only, or another user's, is not replaced behind their back.
bool ModeLetsUserWrite(const struct stat& st);
inline constexpr const char* kReadOnlyForUser = "it is read-only for this user";

// The file a link leads to, or the path itself; "" for a link that leads nowhere.
std::string LinkTarget(const std::string& path);

// The next version of a file, written beside it under a temporary name. A link is followed: the
// file it leads to is the one replaced; one that is read-only for this user is not.
class ReplacingFile {
 public:
  ReplacingFile() = default;
  // Removes the temporary file unless it has taken the target's place.
  ~ReplacingFile();
  ReplacingFile(const ReplacingFile&) = delete;
  ReplacingFile& operator=(const ReplacingFile&) = delete;

  // Makes the temporary file, empty and open for writing; "" or the cause.
  std::string Create(const std::string& path);
  int Fd() const { return fd_; }
  // Hands what was written to the disk and puts the file in the target's place; writes to Fd()
  // go on into it there. "" or the cause, and then the temporary file is gone.
  std::string Commit();
  // Removes the temporary file when it has not taken the target's place.
  void Discard();
  bool Committed() const { return committed_; }

 private:
  int fd_ = -1;
  std::string target_, temporary_;
  bool committed_ = false;
};

// Writes all `size` bytes to fd, again after an interrupted or short write; the bytes stored,
// which are fewer only after a failure, with its errno in *error (ENOSPC when nothing was taken).
size_t WriteAll(int fd, const uint8_t* data, size_t size, int* error);

// Writes bytes as the whole new content of path, through a ReplacingFile; "" or the cause.
std::string ReplaceFileContents(const std::string& path, const std::vector<uint8_t>& bytes);
