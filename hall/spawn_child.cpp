/*
 * Runs one program and collects what it wrote. SpawnAndWait starts the child on two pipes and
 * hands their read ends to ReadUntilClosed, which gathers both outputs until they close or time
 * runs out. A child past the deadline is killed, and a started child is waited for either way, so
 * that no zombie stays.
 */
#include "hall/spawn_child.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

namespace {

constexpr size_t kOutputBound = 64 * 1024;

// Reads both pipes until they close or the deadline passes; false at the deadline.
bool ReadUntilClosed(int out_fd, int err_fd, double seconds, SpawnResult* result) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  pollfd fds[2] = {{out_fd, POLLIN, 0}, {err_fd, POLLIN, 0}};
  std::string* texts[2] = {&result->out, &result->err};
  int open_pipes = 2;
  while (open_pipes > 0) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    // The time left is cut to whole milliseconds, so one is added: 2.7 ms becomes 2 and waits 3. A
    // timeout or an interrupted poll goes round to check the deadline again.
    if (poll(fds, 2, static_cast<int>(left.count()) + 1) <= 0) continue;
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      char buffer[4096];
      const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
      if (n > 0) {
        // Past the bound the bytes are still read but dropped, or the child would block on a full
        // pipe. The check comes before the append, so a text can exceed 65536 by up to 4095 bytes.
        if (texts[i]->size() < kOutputBound) texts[i]->append(buffer, static_cast<size_t>(n));
      } else if (n == 0 || errno != EINTR) {
        fds[i].fd = -1;
        --open_pipes;
      }
    }
  }
  return true;
}

}  // namespace

SpawnResult SpawnAndWait(const std::vector<std::string>& args, const std::string& directory,
                         double deadline_seconds) {
  SpawnResult result;
  int out_pipe[2], err_pipe[2];
  if (pipe2(out_pipe, O_CLOEXEC) != 0) return result.problem = std::strerror(errno), result;
  if (pipe2(err_pipe, O_CLOEXEC) != 0) {
    close(out_pipe[0]);
    close(out_pipe[1]);
    return result.problem = std::strerror(errno), result;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, out_pipe[1], 1);
  posix_spawn_file_actions_adddup2(&actions, err_pipe[1], 2);
  // Nothing of the server (its sockets, its database) reaches the child.
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);
  posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());
  std::vector<char*> argv;
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  char* no_environment[] = {nullptr};
  pid_t pid = -1;
  // args must not be empty: its first item is the program's path, and PATH is not searched.
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), no_environment);
  posix_spawn_file_actions_destroy(&actions);
  // If the parent kept these write ends open, its reads would never reach end of file.
  close(out_pipe[1]);
  close(err_pipe[1]);
  if (spawned == 0) {
    result.started = true;
    result.timed_out = !ReadUntilClosed(out_pipe[0], err_pipe[0], deadline_seconds, &result);
    if (result.timed_out) kill(pid, SIGKILL);
    int wait_status = 0;
    while (waitpid(pid, &wait_status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(wait_status)) result.status = WEXITSTATUS(wait_status);
    // A child killed at the deadline normally shows SIGKILL here, so callers look at timed_out
    // first.
    if (WIFSIGNALED(wait_status)) result.signal = WTERMSIG(wait_status);
  } else {
    result.problem = std::strerror(spawned);
  }
  close(out_pipe[0]);
  close(err_pipe[0]);
  return result;
}
