// Verifies one recording: the verifier program replays it in a child of its own, in a scratch
// folder holding the nine pictures and nothing else, under the child limits and a deadline.
#pragma once

#include <string>
#include <vector>

#include "hall/limits/child_limits.h"
#include "hall/verdict.h"

struct VerifierSetup {
  std::string verifier;      // the zaphive-verify program
  std::string helper;        // zaphive-hall-limits
  std::string pictures;      // the folder of the nine *.TNT files
  std::string scratch_root;  // where the scratch folders are made
  double deadline_seconds = 20;
  ChildLimits limits;
};

class Verifier {
 public:
  // "" or why the setup cannot verify anything (no verifier, not nine pictures).
  explicit Verifier(VerifierSetup setup);
  const std::string& Problem() const { return problem_; }
  // The verdict on the recording's bytes; a refusal carries the verifier's own reason.
  Verdict Verify(const std::string& recording) const;

 private:
  Verdict RunIn(const std::string& job) const;
  VerifierSetup setup_;
  std::vector<std::string> picture_paths_;
  std::string problem_;
};
