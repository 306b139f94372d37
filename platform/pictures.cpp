#include "platform/pictures.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/fatal.h"
#include "platform/pictures_internal.h"

namespace {

constexpr int kHeaderBytes = 7;
std::span<PictureBuffer* const> g_picture_memory;

bool IsDirectory(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Opens a file for reading; a directory of that name is refused.
int OpenRegular(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return fd;
  struct stat st;
  if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    close(fd);
    FatalError(kPathFileAccessError);
  }
  return fd;
}

// Files copied from old disks often come in lower or mixed case: the first match by name order,
// so the choice never depends on the order of the directory.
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

int OpenPictureFile(const char* name) {
  const int fd = OpenRegular(name);
  if (fd >= 0) return fd;
  const int error = errno;
  if (error == ENOTDIR) FatalError(kPathNotFound);
  if (error == EACCES) FatalError(kPermissionDenied);
  if (error != ENOENT) FatalError(kPathFileAccessError);

  const std::string path = name;
  const std::size_t slash = path.rfind('/');
  const std::string directory =
      slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
  const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  if (!IsDirectory(directory)) FatalError(kPathNotFound);
  const std::string match = FindIgnoringCase(directory, base);
  if (match.empty()) FatalError(kFileNotFound);
  const int matched_fd = OpenRegular(directory + "/" + match);
  if (matched_fd < 0) FatalError(errno == EACCES ? kPermissionDenied : kFileNotFound);
  return matched_fd;
}

// Reads until n bytes or the end of the file; the count read, or -1 on an error.
ssize_t ReadFully(int fd, uint8_t* out, std::size_t n) {
  std::size_t done = 0;
  while (done < n) {
    const ssize_t got = read(fd, out + done, n - done);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return -1;
    if (got == 0) break;
    done += static_cast<std::size_t>(got);
  }
  return static_cast<ssize_t>(done);
}

[[noreturn]] void CloseAndFail(int fd, int code) {
  close(fd);
  FatalError(code);
}

}  // namespace

void SetPictureMemory(std::span<PictureBuffer* const> buffers) {
  g_picture_memory = buffers;
}

void EmptyPictureBuffers() {
  for (PictureBuffer* b : g_picture_memory) *b = PictureBuffer();
}

void LoadPictureFile(const char* name, PictureBuffer& buffer) {
  const int fd = OpenPictureFile(name);
  uint8_t header[kHeaderBytes];
  if (ReadFully(fd, header, kHeaderBytes) != kHeaderBytes) CloseAndFail(fd, kBadFileMode);
  // Tag, segment and offset say where the data once lay in memory: of no use here.
  const std::size_t length = header[5] | (header[6] << 8);
  const std::size_t room = buffer.SizeBytes() >= 4 ? buffer.SizeBytes() - 4 : 0;
  if (length > room) CloseAndFail(fd, kBadFileMode);
  if (length > 0 && ReadFully(fd, buffer.Bytes() + 4, length) != static_cast<ssize_t>(length))
    CloseAndFail(fd, kBadFileMode);
  close(fd);
}
