/*
 * Decides whether a path may be written, and replaces a file by renaming a finished one over it.
 * RefusedOutput only looks and changes nothing. ReplacingFile goes through Create, writes to Fd()
 * and Commit in that order; unless Commit succeeds, its destructor unlinks the temporary file.
 * That file lies in the target's own folder because rename cannot cross file systems.
 */
#include "hosts/files/output_file.h"

#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace {

std::string Cause(int error) {
  return std::strerror(error);
}

std::string BaseName(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// "a" gives ".", "/a" gives "/" and "/tmp/a" gives "/tmp", so the result can be opened as a
// folder.
std::string FolderOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

bool IsGameFile(const std::string& path) {
  const std::string base = BaseName(path);
  for (const char* name : kGameFiles) {
    if (strcasecmp(base.c_str(), name) == 0) return true;
  }
  return false;
}

std::string RefusedFolder(const std::string& folder) {
  struct stat st;
  if (stat(folder.c_str(), &st) != 0) return Cause(errno);
  if (!S_ISDIR(st.st_mode)) return Cause(ENOTDIR);
  if (access(folder.c_str(), W_OK | X_OK) != 0) return Cause(errno);
  return "";
}

// Compares device and inode rather than names, so a hard link or another spelling of the path
// counts as the same file.
bool SameFile(const struct stat& a, const std::string& other) {
  struct stat b;
  return !other.empty() && stat(other.c_str(), &b) == 0 && a.st_dev == b.st_dev &&
         a.st_ino == b.st_ino;
}

// The effective group is checked first because getgroups may leave it out of its list. If
// getgroups fails, its -1 skips the loop and the answer is no.
bool InGroup(gid_t group) {
  if (group == getegid()) return true;
  gid_t groups[NGROUPS_MAX];
  const int count = getgroups(NGROUPS_MAX, groups);
  for (int i = 0; i < count; ++i) {
    if (groups[i] == group) return true;
  }
  return false;
}

}  // namespace

std::string LinkTarget(const std::string& path) {
  struct stat st;
  // A path that does not exist yet comes back unchanged, so a new file can be made there.
  if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
  char real[PATH_MAX];
  return realpath(path.c_str(), real) != nullptr ? std::string(real) : std::string();
}

// The first class that fits decides alone: the owner of a file with mode 0466 is refused, though
// its group may write.
bool ModeLetsUserWrite(const struct stat& st) {
  if (st.st_uid == geteuid()) return (st.st_mode & S_IWUSR) != 0;
  if (InGroup(st.st_gid)) return (st.st_mode & S_IWGRP) != 0;
  return (st.st_mode & S_IWOTH) != 0;
}

std::string RefusedOutput(const std::string& path, const std::string& read_file) {
  if (path.empty()) return Cause(ENOENT);
  if (IsGameFile(path)) return "it is one of the game's own files";
  struct stat st;
  const bool exists = stat(path.c_str(), &st) == 0;
  // A missing file is no refusal yet: it may be new, or a link that leads nowhere, which
  // LinkTarget tells apart below.
  if (!exists && errno != ENOENT) return Cause(errno);
  // Before the link is followed: /dev/stdout leads to a pipe that has no path.
  if (exists && !S_ISREG(st.st_mode)) return "it is not a regular file";
  if (exists && !ModeLetsUserWrite(st)) return kReadOnlyForUser;
  const std::string target = LinkTarget(path);
  if (target.empty()) return "it is a link that leads to no file";
  if (IsGameFile(target)) return "it leads to one of the game's own files";
  if (exists && SameFile(st, read_file)) return "it is the file being read";
  return RefusedFolder(FolderOf(target));
}

ReplacingFile::~ReplacingFile() {
  Discard();
  if (fd_ >= 0) close(fd_);
}

size_t WriteAll(int fd, const uint8_t* data, size_t size, int* error) {
  size_t stored = 0;
  while (stored < size) {
    const ssize_t n = write(fd, data + stored, size - stored);
    if (n < 0 && errno == EINTR) continue;
    // A write that takes nothing must end the loop too, or it would spin for ever.
    if (n <= 0) {
      *error = n < 0 ? errno : ENOSPC;
      break;
    }
    stored += static_cast<size_t>(n);
  }
  return stored;
}

std::string ReplacingFile::Create(const std::string& path) {
  target_ = LinkTarget(path);
  if (target_.empty()) return "it is a link that leads to no file";
  // A file replaced keeps its permissions; a new one gets the usual ones.
  struct stat st;
  const bool replacing = stat(target_.c_str(), &st) == 0;
  if (replacing && !ModeLetsUserWrite(st)) return kReadOnlyForUser;
  const std::string stem = FolderOf(target_) + "/." + BaseName(target_) + ".";
  const unsigned long long seed =
      static_cast<unsigned long long>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
      (static_cast<unsigned long long>(getpid()) << 20);
  for (unsigned attempt = 0; attempt < 100; ++attempt) {
    // A seed ending in 995000 tries 995000, then 2919. The 100 offsets stay below 1000000, so no
    // name is tried twice; O_EXCL makes a name already taken fail with EEXIST, the one error that
    // leads to another try.
    temporary_ = stem + std::to_string((seed + attempt * 7919) % 1000000);
    fd_ = open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd_ >= 0 || errno != EEXIST) break;
  }
  if (fd_ < 0) {
    const int error = errno;
    temporary_.clear();
    return Cause(error);
  }
  if (replacing) fchmod(fd_, st.st_mode & 07777);
  return "";
}

std::string ReplacingFile::Commit() {
  if (fd_ < 0 || committed_) return committed_ ? "" : Cause(EBADF);
  int error = 0;
  struct stat st;
  // EINVAL means the file cannot be synced at all, which does not stop the replacement.
  if (fsync(fd_) != 0 && errno != EINVAL) {
    error = errno;
  } else if (lstat(target_.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    // Something else took the name since it was looked at: it is not ours to replace.
    error = EEXIST;
  } else if (rename(temporary_.c_str(), target_.c_str()) != 0) {
    error = errno;
  }
  if (error != 0) {
    Discard();
    return Cause(error);
  }
  committed_ = true;
  // The new name itself survives a crash only once the folder is on the disk too.
  const int folder = open(FolderOf(target_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder >= 0) {
    // The rename has already happened, so a failure here is not reported.
    fsync(folder);
    close(folder);
  }
  return "";
}

void ReplacingFile::Discard() {
  if (committed_ || temporary_.empty()) return;
  unlink(temporary_.c_str());
  temporary_.clear();
}

std::string ReplaceFileContents(const std::string& path, const std::vector<uint8_t>& bytes) {
  ReplacingFile file;
  if (std::string error = file.Create(path); !error.empty()) return error;
  int error = 0;
  // On this early return the destructor of file removes the partly written temporary file.
  if (WriteAll(file.Fd(), bytes.data(), bytes.size(), &error) < bytes.size()) return Cause(error);
  return file.Commit();
}
