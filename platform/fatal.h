// The one path by which every failure ends the program.
#pragma once

#include <source_location>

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

// Reports the error on the screen and on stderr, waits for a key when the host is interactive,
// and ends the program by throwing ProgramEnd with the code as its exit status.
[[noreturn]] void FatalError(int code,
                             std::source_location where = std::source_location::current());
