// Runs a piece of the program in a forked child with a deadline, so a case that blocks or is
// killed by a signal fails the test instead of hanging or ending it; the child's stdout and
// stderr come back as text.
#pragma once

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>

struct ChildResult {
  bool timed_out = false;
  int status = -1;  // exit status, when it exited
  int signal = 0;   // the signal that ended it, if one did
  std::string out;
  std::string err;

  // "53", "signal 25" or "hung", for messages and tables.
  std::string Ending() const {
    if (timed_out) return "hung";
    if (signal != 0) return "signal " + std::to_string(signal);
    return std::to_string(status);
  }
};

// A child started and not yet waited for: Finish collects its output and how it ended, killing
// it when the deadline passes first.
class Child {
 public:
  // body's return value becomes the child's exit status; an escaping exception gives 100.
  explicit Child(const std::function<int()>& body) {
    int out_pipe[2], err_pipe[2];
    if (pipe(out_pipe) != 0 || pipe(err_pipe) != 0) return;
    std::fflush(stdout);
    std::fflush(stderr);
    pid_ = fork();
    if (pid_ == 0) {
      dup2(out_pipe[1], 1);
      dup2(err_pipe[1], 2);
      close(out_pipe[0]);
      close(err_pipe[0]);
      int status = 100;
      try {
        status = body();
      } catch (...) {
      }
      std::fflush(stdout);
      std::fflush(stderr);
      _exit(status);
    }
    close(out_pipe[1]);
    close(err_pipe[1]);
    out_fd_ = out_pipe[0];
    err_fd_ = err_pipe[0];
  }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;
  ~Child() {
    if (pid_ > 0) Finish(0);
  }

  ChildResult Finish(double seconds) {
    ChildResult result;
    if (pid_ <= 0) return result;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    pollfd fds[2] = {{out_fd_, POLLIN, 0}, {err_fd_, POLLIN, 0}};
    std::string* texts[2] = {&result.out, &result.err};
    int open_pipes = 2;
    while (open_pipes > 0) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) {
        result.timed_out = true;
        kill(pid_, SIGKILL);
        break;
      }
      if (poll(fds, 2, static_cast<int>(left.count())) <= 0) continue;
      for (int i = 0; i < 2; ++i) {
        if (fds[i].fd < 0 || fds[i].revents == 0) continue;
        char buffer[4096];
        const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
        if (n > 0) {
          texts[i]->append(buffer, static_cast<std::size_t>(n));
        } else {
          close(fds[i].fd);
          fds[i].fd = -1;
          --open_pipes;
        }
      }
    }
    for (const pollfd& p : fds) {
      if (p.fd >= 0) close(p.fd);
    }
    int wait_status = 0;
    waitpid(pid_, &wait_status, 0);
    pid_ = -1;
    if (!result.timed_out) {
      if (WIFEXITED(wait_status)) result.status = WEXITSTATUS(wait_status);
      if (WIFSIGNALED(wait_status)) result.signal = WTERMSIG(wait_status);
    }
    return result;
  }

 private:
  pid_t pid_ = -1;
  int out_fd_ = -1;
  int err_fd_ = -1;
};

inline ChildResult RunInChild(const std::function<int()>& body, double seconds = 10) {
  return Child(body).Finish(seconds);
}
