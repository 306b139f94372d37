#include "pc/fatal_report.h"

#include <cstdio>

#include "pc/clock.h"
#include "pc/host_attachment.h"
#include "pc/keyboard_queue.h"
#include "pc/program_end.h"
#include "pc/text.h"

namespace {

constexpr const char* kModuleName = "ZAPHIVE";
// Long enough to read the report before a key that was already on its way ends it.
constexpr float kPauseBeforeKeyWait = 0.5f;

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

// Each piece under the fit rule, so the address and the words before it never break in two.
void PrintReport(const FatalErrorRaised& fatal) {
  char address[16];
  std::snprintf(address, sizeof address, "%04X:%04X", static_cast<unsigned>(fatal.segment),
                static_cast<unsigned>(fatal.offset));
  NewLine();
  PrintText(ErrorMessage(fatal.code), false);
  PrintText(" in ", false);
  PrintText("module ", false);
  PrintText(kModuleName, false);
  PrintText(" at address ", false);
  PrintText(address, true);
}

}  // namespace

std::string FatalErrorLine(const FatalErrorRaised& fatal) {
  std::string line = "zaphive: ";
  line += ErrorMessage(fatal.code);
  line += " (error " + std::to_string(fatal.code) + ")";
  if (!fatal.file.empty()) line += ": " + fatal.file;
  return line;
}

int ReportFatalError(const FatalErrorRaised& fatal) {
  // First, so a player who never sees the window still learns why, however the wait ends.
  std::fprintf(stderr, "%s\n", FatalErrorLine(fatal).c_str());
  std::fflush(stderr);
  try {
    PrintReport(fatal);
    if (CurrentHost().Interactive()) WaitForKey();
  } catch (const ProgramEnd&) {
    // Closed by the player during the report: the program still ends with this error.
  } catch (const FatalErrorRaised&) {
    // Failed while reporting: the first error is the one that ends the program.
  }
  return fatal.code;
}
