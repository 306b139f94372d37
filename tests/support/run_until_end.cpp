#include "tests/support/run_until_end.h"

#include "pc/fatal.h"
#include "pc/fatal_report.h"

std::optional<ProgramEnd> RunUntilEnd(const std::function<void()>& part) {
  try {
    part();
  } catch (const ProgramEnd& end) {
    return end;
  } catch (const FatalErrorRaised& fatal) {
    // Reported as the program's top handler reports it, ending with the status it gives.
    return ProgramEnd{ReportFatalError(fatal), fatal.code};
  }
  return std::nullopt;
}

int FatalCodeOf(const std::function<void()>& part) {
  const std::optional<ProgramEnd> end = RunUntilEnd(part);
  return end ? end->error_code : -1;
}
