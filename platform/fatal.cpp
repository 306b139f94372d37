#include "platform/fatal.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "platform/clock.h"
#include "platform/host_attachment.h"
#include "platform/keyboard_queue.h"
#include "platform/program_end.h"
#include "platform/text.h"

namespace {

constexpr const char* kModuleName = "ZAPHIVE";
// Long enough to read the report before a key that was already on its way ends it.
constexpr float kPauseBeforeKeyWait = 0.5f;

bool g_reporting = false;

// Marks the report as running; a failure inside it ends the program at once.
class ReportGuard {
 public:
  ReportGuard() { g_reporting = true; }
  ~ReportGuard() { g_reporting = false; }
};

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

void WaitForKey() {
  NewLine();
  PrintText("Hit any key to return to system", false);
  WaitSeconds(kPauseBeforeKeyWait);
  Keyboard().Clear();
  const uint32_t downs = Keyboard().KeyDownCount();
  Keystroke key;
  while (Keyboard().KeyDownCount() == downs) ReadKeystroke(&key);
  NewLine();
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

void FatalError(int code, std::source_location where) {
  if (g_reporting) throw ProgramEnd{code, code};
  ReportGuard guard;
  const char* message = ErrorMessage(code);
  try {
    char line[160];
    std::snprintf(line, sizeof line, "%s in module %s at address %04X:%04X", message, kModuleName,
                  static_cast<unsigned>(SegmentOf(where.file_name())),
                  static_cast<unsigned>(where.line() & 0xFFFF));
    NewLine();
    PrintText(line, true);
    if (CurrentHost().Interactive()) WaitForKey();
  } catch (const ProgramEnd&) {
    // Closed by the player or failed while reporting: the program still ends with this error.
  }
  std::fprintf(stderr, "zaphive: %s (error %d)\n", message, code);
  std::fflush(stderr);
  throw ProgramEnd{code, code};
}

void EndProgram() {
  throw ProgramEnd{0, 0};
}
