// Every test program runs in a home of its own, made before its main and removed at its exit:
// HOME and the XDG folders point into it, so what its tests and the programs they start write
// there (the game's settings and folder, a browser's, a sound server's, dconf's) never lands in
// the home of whoever runs the tests. Each test program is linked with this file.
#include <sys/stat.h>

#include <cstdlib>
#include <string>

#include "tests/support/temp_dir.h"

namespace {

class OwnHome {
 public:
  OwnHome() {
    if (root_.Path().empty()) return;
    Point("HOME", "home");
    Point("XDG_CONFIG_HOME", "config");
    Point("XDG_DATA_HOME", "data");
    Point("XDG_CACHE_HOME", "cache");
    Point("XDG_STATE_HOME", "state");
    // Its owner's alone, as the runtime folder must be.
    Point("XDG_RUNTIME_DIR", "runtime");
  }

 private:
  void Point(const char* variable, const char* folder) const {
    const std::string path = root_.In(folder);
    mkdir(path.c_str(), 0700);
    setenv(variable, path.c_str(), 1);
  }
  TempDir root_;
};

const OwnHome own_home;

}  // namespace
