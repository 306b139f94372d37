// The real program's fatal report on a terminal: the stderr line naming the file is out before
// the report waits for its key, and closing the window, SIGINT or SIGTERM end the wait with the
// error's own status, not 0. Standard input and output are a pseudo-terminal, so the program
// waits as it would in a player's terminal.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "tests/support/x_session.h"
#include "tests/window/game_window.h"

namespace {

using Clock = std::chrono::steady_clock;

// The game on a terminal of its own, stderr collected apart.
class OnTerminal {
 public:
  OnTerminal(const XServer& x, const std::string& cwd) {
    int slave = -1, err[2];
    if (openpty(&master_, &slave, nullptr, nullptr, nullptr) != 0 || pipe(err) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      setsid();
      dup2(slave, 0);
      dup2(slave, 1);
      dup2(err[1], 2);
      close(master_);
      close(err[0]);
      if (chdir(cwd.c_str()) != 0) _exit(120);
      setenv("DISPLAY", x.Display().c_str(), 1);
      setenv("SDL_AUDIODRIVER", "dummy", 1);
      setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
      execl(kZaphive.c_str(), kZaphive.c_str(), static_cast<char*>(nullptr));
      _exit(121);
    }
    close(slave);
    close(err[1]);
    err_fd_ = err[0];
  }
  ~OnTerminal() {
    if (pid_ > 0 && status_ == -2) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0) close(master_);
    if (err_fd_ >= 0) close(err_fd_);
  }

  pid_t Pid() const { return pid_; }
  const std::string& Errors() const { return errors_; }

  // Reads stderr (and drains the terminal) until it holds text; false at the deadline or the end.
  bool WaitForErrors(const std::string& text) {
    const auto deadline = Clock::now() + kPatient;
    while (errors_.find(text) == std::string::npos) {
      if (Clock::now() > deadline || !ReadSome(200)) return false;
    }
    return true;
  }

  // The exit status; -1 when it did not exit within the time, or died by a signal.
  int WaitExit(std::chrono::milliseconds within) {
    const auto deadline = Clock::now() + within;
    while (Clock::now() < deadline) {
      int status;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return status_;
      }
      ReadSome(10);
    }
    return -1;
  }

 private:
  bool ReadSome(int timeout_ms) {
    pollfd p[2] = {{err_fd_, POLLIN, 0}, {master_, POLLIN, 0}};
    if (poll(p, 2, timeout_ms) <= 0) return true;
    char buffer[4096];
    if (p[1].revents & POLLIN) {
      if (read(master_, buffer, sizeof buffer) < 0) p[1].revents = 0;
    }
    if (p[0].revents & (POLLIN | POLLHUP)) {
      const ssize_t n = read(err_fd_, buffer, sizeof buffer);
      if (n <= 0) return false;
      errors_.append(buffer, static_cast<std::size_t>(n));
    }
    return true;
  }

  pid_t pid_ = -1;
  int master_ = -1;
  int err_fd_ = -1;
  int status_ = -2;
  std::string errors_;
};

struct WaitEnd {
  const char* name;
  std::function<void(const XServer&, pid_t, const std::string&)> act;
};
void PrintTo(const WaitEnd& c, std::ostream* os) {
  *os << c.name;
}

class FatalReportWait : public testing::TestWithParam<WaitEnd> {};

// No pictures in the folder: the first one is not found, and the report waits for a key.
TEST_P(FatalReportWait, EndsWithTheErrorsStatus) {
  XServer x;
  ASSERT_TRUE(x.Ok());
  TempDir dir;
  OnTerminal zaphive(x, dir.Path());
  ASSERT_GT(zaphive.Pid(), 0);
  const std::string line = "zaphive: File not found (error 53): AIM.TNT\n";
  ASSERT_TRUE(zaphive.WaitForErrors(line)) << "stderr so far: " << zaphive.Errors();
  const std::string window = x.FindWindow("ZAPHIVE");
  ASSERT_FALSE(window.empty());
  // Still waiting for its key.
  EXPECT_EQ(zaphive.WaitExit(std::chrono::milliseconds(1500)), -1);
  const auto asked = Clock::now();
  GetParam().act(x, zaphive.Pid(), window);
  const int status = zaphive.WaitExit(std::chrono::seconds(30));
  const double seconds = std::chrono::duration<double>(Clock::now() - asked).count();
  EXPECT_EQ(status, 53) << zaphive.Errors();
  EXPECT_EQ(zaphive.Errors(), line);
  std::cout << GetParam().name << " during the report's wait: status " << status << " after "
            << seconds << " s\n";
}

INSTANTIATE_TEST_SUITE_P(
    Ways, FatalReportWait,
    testing::Values(
        WaitEnd{"WindowClosed", [](const XServer& x, pid_t,
                                   const std::string& w) { x.Run(kProbe + " close " + w); }},
        WaitEnd{"Sigint", [](const XServer&, pid_t pid, const std::string&) { kill(pid, SIGINT); }},
        WaitEnd{"Sigterm",
                [](const XServer&, pid_t pid, const std::string&) { kill(pid, SIGTERM); }}),
    [](const testing::TestParamInfo<WaitEnd>& info) { return info.param.name; });

}  // namespace
