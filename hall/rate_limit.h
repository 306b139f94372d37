// Sends a minute from one address, counted by this process (several servers count each their
// own): a fixed window a minute long.
#pragma once

#include <chrono>
#include <mutex>
#include <string>
#include <unordered_map>

class RateLimit {
 public:
  explicit RateLimit(int per_minute) : per_minute_(per_minute) {}
  // Counts one send from the address; false when it is past the rate (0: no rate).
  bool Allow(const std::string& address);

 private:
  struct Window {
    std::chrono::steady_clock::time_point start;
    int count = 0;
  };
  int per_minute_;
  std::mutex mutex_;
  std::unordered_map<std::string, Window> windows_;
};
