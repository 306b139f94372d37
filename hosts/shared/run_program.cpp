/*
 * Folds a plain return, a thrown ProgramEnd and a std::exception into one int status.
 */
#include "hosts/shared/run_program.h"

#include <cstdio>
#include <exception>

#include "pc/program_end.h"
#include "status/exit_status.h"

int RunProgramOn(const std::function<int(Host&)>& program, Host& host) {
  try {
    return program(host);
  } catch (const ProgramEnd& end) {
    // Nothing is printed here: the end carries its own status.
    return end.status;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "zaphive: %s\n", e.what());
    return kExitFailure;
  }
}
