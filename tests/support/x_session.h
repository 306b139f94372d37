// The window tests' stage: a private X server, the program under test started on it with its
// output collected line by line, and the X tools run against it.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

using Seconds = std::chrono::seconds;

// An Xvfb of its own on a free display (1280x1024, 24-bit colour), stopped on destruction.
class XServer {
 public:
  XServer();
  ~XServer();
  XServer(const XServer&) = delete;
  XServer& operator=(const XServer&) = delete;

  bool Ok() const { return !display_.empty(); }
  const std::string& Display() const { return display_; }
  pid_t Pid() const { return pid_; }

  // Runs a shell command with this display and a UTF-8 locale; returns its standard output and
  // sets *status to its exit status.
  std::string Run(const std::string& command, int* status = nullptr) const;
  // The window titled exactly `title`, waiting for it to map; "" if it never appears.
  std::string FindWindow(const std::string& title) const;

 private:
  pid_t pid_ = -1;
  std::string display_;
};

// A program started on the server with the given arguments, working directory and extra
// environment (NAME=VALUE; NAME= alone removes NAME). Killed on destruction if still running.
// Its settings live in a fresh folder of its own (XDG_CONFIG_HOME) unless the environment
// given names another: no test reads or writes the player's, nor another test's.
class Program {
 public:
  Program(const XServer* server, const std::vector<std::string>& argv, const std::string& cwd = "",
          const std::vector<std::string>& env = {});
  ~Program();
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  pid_t Pid() const { return pid_; }
  // Waits until a line of standard output satisfies `wanted`; false on timeout or exit.
  bool WaitForLine(const std::function<bool(const std::string&)>& wanted, Seconds timeout);
  bool WaitForLine(const std::string& line, Seconds timeout);
  // Waits until the line has appeared anywhere in the output, before or after the last match.
  bool SawLine(const std::string& line, Seconds timeout);
  // Every line of standard output read so far.
  const std::vector<std::string>& Lines() const { return lines_; }
  // The exit status, or -1 when the program has not ended within the timeout (or was killed by
  // a signal).
  int WaitExit(Seconds timeout);
  // Everything the program wrote on standard error; complete after WaitExit.
  std::string Errors();

 private:
  bool ReadSome(int timeout_ms);

  TempDir settings_;
  pid_t pid_ = -1;
  int out_fd_ = -1, err_fd_ = -1;
  std::string out_partial_, errors_;
  std::vector<std::string> lines_;
  size_t matched_ = 0;
  int status_ = -2;
};

// The resident memory (VmRSS) of a process in kB; -1 when it cannot be read.
long ResidentKb(pid_t pid);
