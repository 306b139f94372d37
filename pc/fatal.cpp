#include "pc/fatal.h"

#include <cstring>

#include "pc/program_end.h"
#include "status/exit_status.h"

namespace {

// A stand-in for the code segment: the same source file always gives the same number, wherever
// the source tree lies, so only the base name is hashed.
uint16_t SegmentOf(const char* file_name) {
  const char* base = std::strrchr(file_name, '/');
  base = base ? base + 1 : file_name;
  uint32_t hash = 2166136261u;  // FNV-1a
  for (const char* p = base; *p; ++p) {
    hash ^= static_cast<uint8_t>(*p);
    hash *= 16777619u;
  }
  return static_cast<uint16_t>(hash ^ (hash >> 16));
}

}  // namespace

const char* ErrorMessage(int code) {
  switch (code) {
    case kIllegalFunctionCall:
      return "Illegal function call";
    case kOverflow:
      return "Overflow";
    case kOutOfMemory:
      return "Out of memory";
    case kFileNotFound:
      return "File not found";
    case kBadFileMode:
      return "Bad file mode";
    case kDiskFull:
      return "Disk full";
    case kPermissionDenied:
      return "Permission denied";
    case kPathFileAccessError:
      return "Path/File access error";
    case kPathNotFound:
      return "Path not found";
    default:
      return "Unprintable error";
  }
}

void FatalError(int code, SourcePlace where) {
  FatalError(code, std::string_view(), where);
}

void FatalError(int code, std::string_view file, SourcePlace where) {
  throw FatalErrorRaised{code, std::string(file), SegmentOf(where.file_name()),
                         static_cast<uint16_t>(where.line() & 0xFFFF)};
}

void EndProgram() {
  throw ProgramEnd{kExitNormal, 0};
}
