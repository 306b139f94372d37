// The game installed into a temporary prefix, as `cmake --install` puts it, for the tests of the
// installed files and of the installed command.
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <string>

#include "tests/support/x_session.h"

// Runs a shell command; returns its exit status and leaves stdout and stderr in *output.
inline int Shell(const std::string& command, std::string* output) {
  output->clear();
  std::FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (pipe == nullptr) return -1;
  char buffer[4096];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) output->append(buffer, n);
  const int status = pclose(pipe);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

inline std::string Quoted(const std::string& path) {
  return "'" + path + "'";
}

// A prefix of its own with the game installed in it.
class InstalledTree {
 public:
  InstalledTree() {
    prefix_ = dir_.Path() + "/prefix";
    status_ =
        // The game's own component: the hall of fame's server is a package of its own.
        Shell("cmake --install " + Quoted(ZAP_BINARY_DIR) + " --component Unspecified --prefix " +
                  Quoted(prefix_),
              &log_);
  }
  bool Ok() const { return status_ == 0; }
  const std::string& Log() const { return log_; }
  const std::string& Prefix() const { return prefix_; }
  std::string operator/(const std::string& relative) const { return prefix_ + "/" + relative; }

 private:
  TempDir dir_;
  std::string prefix_, log_;
  int status_ = -1;
};
