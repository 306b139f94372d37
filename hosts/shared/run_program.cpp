/*
 * Calls the program and turns a normal return, a ProgramEnd or a standard exception into one exit
 * status.
 */
#include "hosts/shared/run_program.h"

#include <cstdio>
#include <exception>

#include "app/exit_status.h"
#include "pc/program_end.h"

int RunProgramOn(const std::function<int(Host&)>& program, Host& host) {
  try {
    return program(host);
  } catch (const ProgramEnd& end) {
    return end.status;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "zaphive: %s\n", e.what());
    return kExitFailure;
  }
}
