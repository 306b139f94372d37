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
#include "platform/screen.h"

PictureBuffer AIM, BEE1, BEE, BEE2, BeeBackdrop, BEE3, POW, BlankTile, GUY2, GUY3, STUNG,
    ManBackdrop;

namespace {

constexpr int kHeaderBytes = 7;
constexpr int kManBackdropBound = 481;  // GUY2's bound, not sized by its own capture

// One loaded picture: its buffer, the scratch buffer created right after it (if any), its size.
struct LoadStep {
  PictureBuffer* buffer;
  PictureBuffer* companion;
  int width;
  int height;
  const char* file;
};

const LoadStep kLoadSteps[] = {
    {&AIM, nullptr, 4, 4, "AIM.TNT"},         {&BEE1, nullptr, 18, 11, "BEE1.TNT"},
    {&BEE, nullptr, 18, 13, "BEE.TNT"},       {&BEE2, &BeeBackdrop, 15, 15, "BEE2.TNT"},
    {&BEE3, nullptr, 15, 15, "BEE3.TNT"},     {&POW, &BlankTile, 15, 15, "POW.TNT"},
    {&GUY2, nullptr, 35, 48, "GUY2.TNT"},     {&GUY3, nullptr, 35, 33, "GUY3.TNT"},
    {&STUNG, nullptr, 317, 197, "STUNG.TNT"},
};

// Every array has room for twice the picture it holds.
int BoundFor(int width, int height) {
  return PictureBytes(width, height) / 2 - 1;
}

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

void EmptyPictureBuffers() {
  for (PictureBuffer* b : {&AIM, &BEE1, &BEE, &BEE2, &BeeBackdrop, &BEE3, &POW, &BlankTile, &GUY2,
                           &GUY3, &STUNG, &ManBackdrop}) {
    *b = PictureBuffer();
  }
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

void LoadPictures() {
  SetScreenMode(ScreenMode::Mode640x350);
  ClearScreen();
  for (const LoadStep& step : kLoadSteps) {
    const int bound = BoundFor(step.width, step.height);
    step.buffer->Create(bound);
    if (step.companion) step.companion->Create(bound);
    // The capture of the blank screen writes the size header the file itself does not carry.
    CapturePicture(0, 0, step.width - 1, step.height - 1, *step.buffer);
    LoadPictureFile(step.file, *step.buffer);
  }
  ManBackdrop.Create(kManBackdropBound);
  CapturePicture(75, 75, 89, 89, BlankTile);
}
