// The ranked lists as last answered, kept for a moment: under 200 clients at once most answers
// come from memory. An entry this server adds clears them; one added by another server on the
// same database shows once the moment has passed.
#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

class ListCache {
 public:
  explicit ListCache(std::chrono::milliseconds max_age) : max_age_(max_age) {}
  // The kept answer and nothing else, or the generation to hand back to Put with a fresh one.
  std::optional<std::string> Get(int64_t limit, int64_t offset, uint64_t* generation);
  // Keeps the answer unless an entry came in since its Get.
  void Put(int64_t limit, int64_t offset, uint64_t generation, std::string body);
  void Clear();

 private:
  struct Kept {
    std::string body;
    std::chrono::steady_clock::time_point made;
  };
  std::chrono::milliseconds max_age_;
  std::mutex mutex_;
  uint64_t generation_ = 0;
  std::map<std::pair<int64_t, int64_t>, Kept> kept_;
};
