// zaphive-verify RECORDING: the lean verifier a hall of fame runs for every game it is sent. In
// a scratch folder that holds the nine pictures (the current directory) it puts the record file
// the recording started from, replays the recording headless there and says, in one line, either
// how the verified game ended (standard output, status 0) or why it was refused (standard error,
// the replay's status). It writes nothing outside that folder and sets no limits of its own.
#include <csignal>
#include <cstdio>
#include <string>

#include "status/exit_status.h"
#include "verify/verdict.h"

int main(int argc, char** argv) {
  // A file size limit set by the caller then fails a write with a message instead of a signal.
  std::signal(SIGXFSZ, SIG_IGN);
  std::signal(SIGPIPE, SIG_IGN);
  if (argc != 2) {
    std::fprintf(stderr, "usage: zaphive-verify RECORDING\n");
    return kExitUsage;
  }
  const Verdict verdict = VerifyRecording(argv[1]);
  if (!verdict.verified) {
    std::fprintf(stderr, "%s\n", verdict.reason.c_str());
    return verdict.status;
  }
  const std::string line = VerdictLine(verdict) + "\n";
  if (std::fputs(line.c_str(), stdout) < 0 || std::fflush(stdout) != 0) {
    std::fprintf(stderr, "cannot write to standard output\n");
    return kExitFailure;
  }
  return kExitNormal;
}
