/*
 * Runs the real server as a child process and learns which port it took by reading its standard
 * output through a pipe. The constructor builds the arguments, spawns the child and waits in
 * ReadPort, so a test has to check the port before it asks for a client. A process id above zero
 * means a child is still to be ended and reaped, which the destructor or Kill does.
 */
#include "tests/hall/hall_server.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>

extern char** environ;

namespace {

// The address line the server prints once it listens, read with a deadline.
int ReadPort(int fd, std::string* output) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  const std::string serving = "serving http://127.0.0.1:";
  while (std::chrono::steady_clock::now() < deadline) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 200) <= 0) continue;
    char buffer[512];
    const ssize_t n = read(fd, buffer, sizeof buffer);
    // End of file means the child closed its output, as it does by exiting, so the wait ends now
    // and not at the deadline.
    if (n <= 0) return 0;
    output->append(buffer, static_cast<size_t>(n));
    const size_t at = output->find(serving);
    // Output can arrive in pieces, so the port counts only once the slash after it is there: with
    // 45 read of 45123/ the loop reads on and does not return 45.
    const size_t end = at == std::string::npos ? at : output->find('/', at + serving.size());
    if (end != std::string::npos) return std::atoi(output->c_str() + at + serving.size());
  }
  return 0;
}

}  // namespace

HallServer::HallServer(const std::string& database, const std::vector<std::string>& options) {
  std::vector<std::string> args = {ZAP_BINARY_DIR "/zaphive-hall",
                                   "--listen",
                                   "127.0.0.1:0",
                                   "--database",
                                   database,
                                   "--pictures",
                                   ZAP_BINARY_DIR,
                                   "--verifier",
                                   ZAP_BINARY_DIR "/zaphive-verify"};
  args.insert(args.end(), options.begin(), options.end());
  std::vector<char*> argv;
  // argv points into the strings of args, which must not change from here until the spawn.
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  int out[2];
  if (pipe2(out, O_CLOEXEC) != 0) return;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  const int spawned = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent's copy of the write end must go before ReadPort, or the pipe would never reach end
  // of file when the child dies.
  close(out[1]);
  if (spawned != 0) {
    pid_ = -1;
    problem_ = "cannot start zaphive-hall";
  } else {
    std::string output;
    port_ = ReadPort(out[0], &output);
    if (port_ == 0) problem_ = "zaphive-hall did not come up: " + output;
  }
  close(out[0]);
}

HallServer::~HallServer() {
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  waitpid(pid_, nullptr, 0);
}

void HallServer::Kill() {
  if (pid_ <= 0) return;
  kill(pid_, SIGKILL);
  waitpid(pid_, nullptr, 0);
  // The id is free for reuse once reaped; -1 keeps the destructor from signalling some other
  // process.
  pid_ = -1;
}

httplib::Client HallServer::Client() const {
  httplib::Client client("127.0.0.1", port_);
  client.set_read_timeout(60, 0);
  client.set_write_timeout(60, 0);
  return client;
}

httplib::Result SendGame(httplib::Client& client, const std::string& recording) {
  return client.Post("/api/games", recording, "application/octet-stream");
}

std::vector<std::string> TestOptions(std::vector<std::string> more) {
  std::vector<std::string> options = {"--rate", "0"};
#ifdef ZAP_HALL_SANITIZED
  // The sanitized verifier reserves terabytes of address space and checks leaks in a thread.
  options.insert(options.end(), {"--verify-memory", "0", "--verify-processes", "100000"});
#endif
  options.insert(options.end(), more.begin(), more.end());
  return options;
}
