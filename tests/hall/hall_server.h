// The real zaphive-hall on a free port of 127.0.0.1, started for a test and stopped after it.
#pragma once

#include <httplib.h>
#include <sys/types.h>

#include <string>
#include <vector>

class HallServer {
 public:
  // Starts the server with the build's verifier and pictures and the given database and options;
  // Port() is 0 when it did not come up (Problem() says why).
  HallServer(const std::string& database, const std::vector<std::string>& options = {});
  ~HallServer();
  HallServer(const HallServer&) = delete;
  HallServer& operator=(const HallServer&) = delete;

  int Port() const { return port_; }
  int Pid() const { return pid_; }
  const std::string& Problem() const { return problem_; }
  httplib::Client Client() const;
  // Ends it at once, as a crash would.
  void Kill();

 private:
  pid_t pid_ = -1;
  int port_ = 0;
  std::string problem_;
};

// POSTs a recording to /api/games.
httplib::Result SendGame(httplib::Client& client, const std::string& recording);
// Options a test server runs with: no rate, and no memory bound in a sanitizer build.
std::vector<std::string> TestOptions(std::vector<std::string> more = {});
