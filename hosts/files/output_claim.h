// A claim on a file the program is going to write, held for the whole run: a second program
// that claims the same file meanwhile is refused before it starts, so two games never record
// into one name. The claim is a lock on `.NAME.lock` beside the file (after links), which
// outlives the file's replacement by a new version.
#pragma once

#include <string>

inline constexpr const char* kClaimedByAnother = "another running game is writing it";

class OutputClaim {
 public:
  OutputClaim() = default;
  // Lets go of the claim and removes its lock file.
  ~OutputClaim();
  OutputClaim(const OutputClaim&) = delete;
  OutputClaim& operator=(const OutputClaim&) = delete;

  // Claims path; "" or why not: kClaimedByAnother, or why the lock file could not be made.
  std::string Take(const std::string& path);

 private:
  int fd_ = -1;
  std::string lock_path_;
};
