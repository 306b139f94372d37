#include "hall/rate_limit.h"

bool RateLimit::Allow(const std::string& address) {
  if (per_minute_ <= 0) return true;
  const auto now = std::chrono::steady_clock::now();
  const std::lock_guard lock(mutex_);
  // Old windows go as the map grows, so a flood of addresses cannot fill memory.
  if (windows_.size() > 100000) {
    std::erase_if(windows_, [now](const auto& item) {
      return now - item.second.start >= std::chrono::minutes(1);
    });
  }
  Window& window = windows_[address];
  if (now - window.start >= std::chrono::minutes(1)) window = {now, 0};
  return ++window.count <= per_minute_;
}
