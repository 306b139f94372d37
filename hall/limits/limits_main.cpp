// zaphive-hall-limits CPU AS FSIZE NOFILE NPROC NICE UID GID -- COMMAND...: what zaphive-hall
// spawns to run a verifier under its limits. It links libc alone, so it starts in well under a
// millisecond, where the server's own program would load its HTTP, TLS and database libraries.
#include "hall/limits/child_limits.h"

int main(int argc, char** argv) {
  return RunLimitedExec(argc, argv);
}
