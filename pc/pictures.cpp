#include "pc/pictures.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "pc/fatal.h"
#include "pc/files.h"
#include "pc/pictures_internal.h"

namespace {

constexpr int kHeaderBytes = 7;
std::span<PictureBuffer* const> g_picture_memory;

bool IsDirectory(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The open picture file and the name it was found under, which a failure report names.
struct PictureFile {
  int fd;
  std::string name;
};

// Opens a picture for reading, or fails: a directory of that name cannot be used as a file, and
// a FIFO, socket or device is refused before anything could wait on it.
int OpenIfThere(const std::string& path) {
  const OpenedFile opened = OpenRegularFile(path, O_RDONLY);
  if (opened.not_regular) {
    FatalError(opened.type == S_IFDIR ? kPathFileAccessError : kBadFileMode, path);
  }
  errno = opened.error;
  return opened.fd;
}

PictureFile OpenPictureFile(const char* name) {
  const int fd = OpenIfThere(name);
  if (fd >= 0) return {fd, name};
  const int error = errno;
  if (error == ENOTDIR) FatalError(kPathNotFound, name);
  if (error == EACCES) FatalError(kPermissionDenied, name);
  if (error != ENOENT) FatalError(kPathFileAccessError, name);

  // Files copied from old disks often come in lower or mixed case.
  const std::string path = name;
  const std::size_t slash = path.rfind('/');
  const std::string directory =
      slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
  const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  if (!IsDirectory(directory)) FatalError(kPathNotFound, name);
  const std::string match = FindIgnoringCase(directory, base);
  if (match.empty()) FatalError(kFileNotFound, name);
  const std::string matched = slash == std::string::npos ? match : directory + "/" + match;
  const int matched_fd = OpenIfThere(matched);
  if (matched_fd < 0) FatalError(errno == EACCES ? kPermissionDenied : kFileNotFound, matched);
  return {matched_fd, matched};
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

[[noreturn]] void CloseAndFail(const PictureFile& file, int code) {
  close(file.fd);
  FatalError(code, file.name);
}

}  // namespace

void SetPictureMemory(std::span<PictureBuffer* const> buffers) {
  g_picture_memory = buffers;
}

void EmptyPictureBuffers() {
  for (PictureBuffer* b : g_picture_memory) *b = PictureBuffer();
}

void LoadPictureFile(const char* name, PictureBuffer& buffer) {
  const PictureFile file = OpenPictureFile(name);
  uint8_t header[kHeaderBytes];
  if (ReadFully(file.fd, header, kHeaderBytes) != kHeaderBytes) CloseAndFail(file, kBadFileMode);
  // Tag, segment and offset say where the data once lay in memory: of no use here.
  const std::size_t length = header[5] | (header[6] << 8);
  const std::size_t room = buffer.SizeBytes() >= 4 ? buffer.SizeBytes() - 4 : 0;
  if (length > room) CloseAndFail(file, kBadFileMode);
  // Exactly what the header promised, however much more the file holds or gains meanwhile.
  if (length > 0 && ReadFully(file.fd, buffer.Bytes() + 4, length) != static_cast<ssize_t>(length))
    CloseAndFail(file, kBadFileMode);
  close(file.fd);
}
