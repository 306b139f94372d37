// The walls zaphive-hall-limits puts round a verifier, tried with a shell in its place: what it
// may not start, write or read, and what it may.
#include "hall/limits/child_limits.h"

#include <gtest/gtest.h>
#include <linux/landlock.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "hall/spawn_child.h"
#include "tests/support/temp_dir.h"

namespace {

bool KernelHasLandlock() {
  return syscall(SYS_landlock_create_ruleset, nullptr, 0, LANDLOCK_CREATE_RULESET_VERSION) > 0;
}

struct Wall {
  const char* what;
  std::string script;  // run by /bin/sh -c, with the limits the server sets
  bool allowed;
};

TEST(ChildLimitsTest, TheVerifierIsWalledIn) {
  const TempDir folder, elsewhere;
  std::ofstream(elsewhere.In("secret")) << "secret";
  std::ofstream(folder.In("own")) << "own";
  ChildLimits limits;
  UnprivilegedUser(&limits.uid, &limits.gid);
  if (limits.uid >= 0) {
    ASSERT_EQ(chown(folder.Path().c_str(), static_cast<uid_t>(limits.uid),
                    static_cast<gid_t>(limits.gid)),
              0);
  }
  // Open to every user: only Landlock keeps the verifier out.
  chmod(elsewhere.Path().c_str(), 0777);
  chmod(elsewhere.In("secret").c_str(), 0644);
  const std::vector<Wall> walls = {
      {"reading its folder", "exec cat own", true},
      {"writing its folder", "echo x > new", true},
      {"starting a process", "true | true", false},
      {"writing past the file size limit", "exec head -c 2000000 /dev/zero > big", false},
      {"reading outside", "exec cat " + elsewhere.In("secret"), !KernelHasLandlock()},
      {"writing outside", "echo x > " + elsewhere.In("new"), !KernelHasLandlock()},
  };
  for (const Wall& wall : walls) {
    const SpawnResult run =
        SpawnAndWait(LimitedExecArguments(ZAP_BINARY_DIR "/zaphive-hall-limits", limits,
                                          {"/bin/sh", "-c", wall.script}),
                     folder.Path(), 30);
    ASSERT_TRUE(run.started) << run.problem;
    EXPECT_EQ(run.status == 0 && run.signal == 0, wall.allowed)
        << wall.what << ": status " << run.status << ", signal " << run.signal << ", " << run.err;
  }
}

}  // namespace
