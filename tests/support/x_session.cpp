/*
 * Starts an X server and programs as child processes for the window tests, and talks to them
 * through pipes, signals and exit statuses. An XServer picks up its display number from the server
 * itself and hands it to commands and programs through DISPLAY. A Program's output is gathered
 * only while one of its methods runs: the waiting methods and Errors all call ReadSome, which
 * splits standard output into lines and keeps standard error as one text. The destructors stop and
 * reap children that are still running.
 */
#include "tests/support/x_session.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// Applies changes of the form NAME=value to a copy of this process's environment, in order, so a
// later change of the same name wins. An empty value removes the variable: "DISPLAY=" leaves none.
std::vector<std::string> Environment(const std::vector<std::string>& changes) {
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) env.emplace_back(*e);
  for (const std::string& change : changes) {
    // The name keeps its '=', so changing HOME= does not touch HOMEPAGE=. Each change must contain
    // one: an empty name would match every entry.
    const std::string name = change.substr(0, change.find('=') + 1);
    std::erase_if(env, [&](const std::string& e) { return e.starts_with(name); });
    if (change.size() > name.size()) env.push_back(change);
  }
  return env;
}

// The pointers lead into the strings, which must stay alive and unchanged until the spawn call has
// returned. The closing null ends the list for it.
std::vector<char*> Pointers(std::vector<std::string>& strings) {
  std::vector<char*> p;
  for (std::string& s : strings) p.push_back(s.data());
  p.push_back(nullptr);
  return p;
}

}  // namespace

XServer::XServer() {
  int fds[2];
  if (pipe(fds) != 0) return;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Descriptor 3 is the one that -displayfd names in the arguments below.
  posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  // -noreset: a server that resets when its last client leaves drops the clients that connect
  // during the reset, as a test's next program does the moment the last one ended.
  std::vector<std::string> args = {"Xvfb",         "-displayfd", "3",   "-screen", "0",
                                   "1280x1024x24", "-nolisten",  "tcp", "-noreset"};
  std::vector<std::string> env = Environment({});
  auto argv = Pointers(args), envp = Pointers(env);
  const int spawned = posix_spawnp(&pid_, "Xvfb", &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  // With this copy closed, the child holds the only write end, so a server that dies early ends
  // the read below instead of using up the whole minute.
  close(fds[1]);
  if (spawned != 0) {
    pid_ = -1;
    close(fds[0]);
    return;
  }
  // Xvfb writes the display number it chose once it accepts connections.
  std::string number;
  pollfd p = {fds[0], POLLIN, 0};
  const auto deadline = Clock::now() + Seconds(60);
  char c;
  while (Clock::now() < deadline && poll(&p, 1, 1000) >= 0) {
    if (!(p.revents & (POLLIN | POLLHUP))) continue;
    // The newline ends the number; a failed read or end of file stops the wait as well.
    if (read(fds[0], &c, 1) != 1 || c == '\n') break;
    number.push_back(c);
  }
  close(fds[0]);
  if (!number.empty()) display_ = ":" + number;
}

XServer::~XServer() {
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
}

std::string XServer::Run(const std::string& command, int* status) const {
  // The shell applies these settings to the first simple command only, not to one after a ';' or a
  // pipe.
  const std::string line = "DISPLAY=" + display_ + " LANG=C.UTF-8 LC_ALL=C.UTF-8 " + command;
  FILE* pipe = popen(line.c_str(), "r");
  std::string out;
  if (pipe == nullptr) {
    if (status != nullptr) *status = -1;
    return out;
  }
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  const int raw = pclose(pipe);
  // -1 stands for an end by signal, as it does for a failed popen.
  if (status != nullptr) *status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return out;
}

std::string XServer::FindWindow(const std::string& title) const {
  // --sync waits until a window matches, and timeout bounds that wait. The title is used as a
  // regular expression inside single quotes, so it must not contain a quote, and characters such
  // as '.' or '(' keep their special meaning.
  std::string id = Run("timeout 60 xdotool search --sync --onlyvisible --name '^" + title + "$'");
  // Several matches come one per line, and the first is taken; with no match the id is empty.
  id = id.substr(0, id.find('\n'));
  return id;
}

Program::Program(const XServer* server, const std::vector<std::string>& argv,
                 const std::string& cwd, const std::vector<std::string>& env_changes) {
  int out[2], err[2];
  if (pipe(out) != 0 || pipe(err) != 0) return;
  // In a sanitizer build the window programs would report what D-Bus and the unloaded GL driver
  // keep at exit, which no suppression can name; memory errors still end them.
  std::vector<std::string> changes = {"SDL_AUDIODRIVER=dummy", "ASAN_OPTIONS=detect_leaks=0",
                                      "XDG_CONFIG_HOME=" + settings_.Path()};
  if (server != nullptr) changes.push_back("DISPLAY=" + server->Display());
  // The caller's changes come last, so they override the defaults above or, with an empty value,
  // remove them.
  changes.insert(changes.end(), env_changes.begin(), env_changes.end());
  std::vector<std::string> env = Environment(changes);
  std::vector<std::string> args = argv;
  auto argp = Pointers(args), envp = Pointers(env);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_adddup2(&actions, err[1], 2);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  posix_spawn_file_actions_addclose(&actions, err[0]);
  // The directory changes before the program is executed, so a relative argv[0] is looked up from
  // cwd. posix_spawn does not search PATH.
  if (!cwd.empty()) posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
  if (posix_spawn(&pid_, args[0].c_str(), &actions, nullptr, argp.data(), envp.data()) != 0) {
    pid_ = -1;
  }
  posix_spawn_file_actions_destroy(&actions);
  // While this process held the write ends, the pipes would never report their end and ReadSome
  // could not return false.
  close(out[1]);
  close(err[1]);
  out_fd_ = out[0];
  err_fd_ = err[0];
}

Program::~Program() {
  // A status of -2 means the exit has not been collected. Once WaitExit has reaped the child, its
  // pid may belong to another process and must not be killed.
  if (pid_ > 0 && status_ == -2) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (out_fd_ >= 0) close(out_fd_);
  if (err_fd_ >= 0) close(err_fd_);
}

// Reads what is ready on either pipe; false once both are closed.
bool Program::ReadSome(int timeout_ms) {
  pollfd p[2] = {{out_fd_, POLLIN, 0}, {err_fd_, POLLIN, 0}};
  if (out_fd_ < 0 && err_fd_ < 0) return false;
  // A timeout counts as true, because the pipes are still open. poll skips negative descriptors,
  // so a pipe closed earlier does not wake it.
  if (poll(p, 2, timeout_ms) <= 0) return true;
  char buffer[4096];
  for (int i = 0; i < 2; ++i) {
    // A pipe whose writer has gone may report only POLLHUP; the read then returns 0 and the
    // descriptor is closed here.
    if (!(p[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
    const ssize_t n = read(p[i].fd, buffer, sizeof buffer);
    int& fd = i == 0 ? out_fd_ : err_fd_;
    if (n <= 0) {
      close(fd);
      fd = -1;
      continue;
    }
    if (i == 1) {
      errors_.append(buffer, n);
      continue;
    }
    // A read may stop in the middle of a line: "ab\ncd" yields the line "ab" and keeps "cd" until
    // its newline arrives.
    out_partial_.append(buffer, n);
    size_t end;
    while ((end = out_partial_.find('\n')) != std::string::npos) {
      lines_.push_back(out_partial_.substr(0, end));
      out_partial_.erase(0, end + 1);
    }
  }
  return true;
}

// matched_ moves past every line tested, so successive calls find lines in order and never match
// the same one twice. Lines passed over by a failed wait are not looked at again; SawLine searches
// them all.
bool Program::WaitForLine(const std::function<bool(const std::string&)>& wanted, Seconds timeout) {
  const auto deadline = Clock::now() + timeout;
  for (;;) {
    for (; matched_ < lines_.size(); ++matched_) {
      if (wanted(lines_[matched_])) {
        ++matched_;
        return true;
      }
    }
    // Lines already gathered are tested before the clock is, so a timeout of 0 still checks those.
    if (Clock::now() >= deadline || !ReadSome(50)) return false;
  }
}

bool Program::WaitForLine(const std::string& line, Seconds timeout) {
  return WaitForLine([&](const std::string& l) { return l == line; }, timeout);
}

bool Program::SawLine(const std::string& line, Seconds timeout) {
  const auto deadline = Clock::now() + timeout;
  for (;;) {
    if (std::find(lines_.begin(), lines_.end(), line) != lines_.end()) return true;
    if (Clock::now() >= deadline || !ReadSome(50)) return false;
  }
}

// Returns -1 both for an end by signal and for a timeout. After a timeout status_ stays -2, so the
// wait can be repeated; a collected status is returned again at once.
int Program::WaitExit(Seconds timeout) {
  if (status_ != -2) return status_;
  const auto deadline = Clock::now() + timeout;
  while (Clock::now() < deadline) {
    int raw;
    const pid_t done = waitpid(pid_, &raw, WNOHANG);
    if (done == pid_) {
      status_ = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
      // Output written just before the exit may still be in the pipes, so read on until both are
      // closed.
      while (ReadSome(100)) {
      }
      return status_;
    }
    // Keep reading while waiting, or a program that fills a pipe would block and never exit.
    ReadSome(50);
  }
  return -1;
}

std::string Program::Errors() {
  // Takes only what is ready now, at most one buffer per pipe; after a successful WaitExit the
  // text is complete.
  ReadSome(0);
  return errors_;
}

long ResidentKb(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    // Skips the 6 characters of "VmRSS:"; atol passes over the blanks and stops at the unit. A
    // process that has gone has no such line and gives -1.
    if (line.starts_with("VmRSS:")) return std::atol(line.c_str() + 6);
  }
  return -1;
}
