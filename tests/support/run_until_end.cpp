#include "tests/support/run_until_end.h"

std::optional<ProgramEnd> RunUntilEnd(const std::function<void()>& part) {
  try {
    part();
  } catch (const ProgramEnd& end) {
    return end;
  }
  return std::nullopt;
}

int FatalCodeOf(const std::function<void()>& part) {
  const std::optional<ProgramEnd> end = RunUntilEnd(part);
  return end ? end->error_code : -1;
}
