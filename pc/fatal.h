// The one path by which every failure ends the program: FatalError raises, and the one handler
// at the top of the program reports it (pc/fatal_report.h).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "pc/source_place.h"

enum ErrorCode : int {
  kIllegalFunctionCall = 5,
  kOverflow = 6,
  kOutOfMemory = 7,
  kFileNotFound = 53,
  kBadFileMode = 54,
  kDiskFull = 61,
  kPermissionDenied = 70,
  kPathFileAccessError = 75,
  kPathNotFound = 76,
};

// The standard message of a code ("Illegal function call" ...), or "Unprintable error".
const char* ErrorMessage(int code);

// What FatalError throws: the code, the file concerned (empty when none) and the address of the
// failing operation as segment:offset.
struct FatalErrorRaised {
  int code;
  std::string file;
  uint16_t segment;
  uint16_t offset;
};

// Ends the program with the error: throws FatalErrorRaised, caught only by the program's top.
[[noreturn]] void FatalError(int code, SourcePlace where = SourcePlace::current());
// The same for an error on a file, which the report names.
[[noreturn]] void FatalError(int code, std::string_view file,
                             SourcePlace where = SourcePlace::current());
