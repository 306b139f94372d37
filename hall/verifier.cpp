/*
 * Replays a recording in a child process and turns the outcome into a Verdict. The constructor
 * checks the programs and collects the pictures once; Verify then makes a fresh folder for each
 * call, RunIn starts the verifier there through the helper, and the folder is removed afterwards.
 * The fault flag separates a failure on the server's side from a refusal of the recording.
 */
#include "hall/verifier.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "hall/spawn_child.h"

namespace fs = std::filesystem;

namespace {

Verdict Refused(std::string reason, bool fault = false) {
  Verdict verdict;
  verdict.reason = std::move(reason);
  verdict.fault = fault;
  return verdict;
}

std::string FirstLine(const std::string& text) {
  std::string line = text.substr(0, text.find('\n'));
  if (line.size() > 300) line.resize(300);
  return line;
}

// The job's folder: the recording beside play/, the scratch folder the verifier runs in, which
// the verifier's user may write.
bool MakeJob(const std::string& job, const std::string& recording,
             const std::vector<std::string>& pictures, const ChildLimits& limits) {
  const std::string play = job + "/play";
  std::ofstream file(job + "/recording.zaprec", std::ios::binary);
  file.write(recording.data(), static_cast<std::streamsize>(recording.size()));
  // Closing first brings out a write error that buffering had held back, so that the next test
  // sees it.
  file.close();
  if (!file || mkdir(play.c_str(), 0700) != 0) return false;
  for (const std::string& picture : pictures) {
    std::error_code error;
    // The pictures' paths are absolute, since a relative link would be resolved from play/.
    fs::create_symlink(picture, play + "/" + fs::path(picture).filename().string(), error);
    if (error) return false;
  }
  if (limits.uid >= 0) {
    // mkdtemp made the job folder 0700. For another user, 0711 lets it pass through without
    // listing, 0644 lets it read the recording, and only play/ becomes its own.
    if (chown(play.c_str(), static_cast<uid_t>(limits.uid), static_cast<gid_t>(limits.gid)) != 0)
      return false;
    chmod(job.c_str(), 0711);
    chmod((job + "/recording.zaprec").c_str(), 0644);
  }
  return true;
}

}  // namespace

Verifier::Verifier(VerifierSetup setup) : setup_(std::move(setup)) {
  for (const std::string& program : {setup_.verifier, setup_.helper}) {
    if (access(program.c_str(), X_OK) != 0) {
      problem_ = "no program at " + program;
      return;
    }
  }
  std::error_code error;
  // A folder that cannot be opened gives no entries instead of an exception, and the count below
  // then reports it.
  for (const fs::directory_entry& entry : fs::directory_iterator(setup_.pictures, error)) {
    if (entry.path().extension() == ".TNT") picture_paths_.push_back(fs::absolute(entry.path()));
  }
  std::sort(picture_paths_.begin(), picture_paths_.end());
  if (picture_paths_.size() != 9) problem_ = "not the nine pictures in " + setup_.pictures;
}

Verdict Verifier::Verify(const std::string& recording) const {
  std::string pattern = setup_.scratch_root + "/zaphive-hall-XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) return Refused("no scratch folder", true);
  const std::string job = pattern;
  Verdict verdict = MakeJob(job, recording, picture_paths_, setup_.limits)
                        ? RunIn(job)
                        : Refused("the scratch folder could not be made", true);
  std::error_code error;
  // This deletes the links and not the pictures they point to; an error here leaves the verdict as
  // it is.
  fs::remove_all(job, error);
  return verdict;
}

Verdict Verifier::RunIn(const std::string& job) const {
  const std::vector<std::string> args = LimitedExecArguments(
      setup_.helper, setup_.limits, {setup_.verifier, job + "/recording.zaprec"});
  const SpawnResult run = SpawnAndWait(args, job + "/play", setup_.deadline_seconds);
  if (!run.started) return Refused("the verifier could not start: " + run.problem, true);
  // Comes before the signal tests, since a child killed at the deadline also carries a signal.
  if (run.timed_out) return Refused("the replay took longer than the server allows");
  if (run.signal == SIGXCPU) return Refused("the replay took more processor time than allowed");
  if (run.signal != 0)
    return Refused("the replay was stopped by signal " + std::to_string(run.signal));
  // Tested before the general case because this status is the server's fault, while other nonzero
  // ones refuse the recording.
  if (run.status == kLimitedExecFailed) return Refused(FirstLine(run.err), true);
  if (run.status != 0) {
    const std::string reason = FirstLine(run.err);
    return Refused(reason.empty() ? "refused with status " + std::to_string(run.status) : reason);
  }
  if (auto verdict = ParseVerifiedLine(FirstLine(run.out))) return *verdict;
  return Refused("the verifier's answer was not understood", true);
}
