/*
 * Keeps answers by limit and offset under one mutex; a caller that misses in Get builds the answer
 * and hands the generation back to Put.
 */
#include "hall/list_cache.h"

namespace {

// Pages kept at most: a client walking every offset cannot fill memory.
constexpr size_t kMaxKept = 256;

}  // namespace

std::optional<std::string> ListCache::Get(int64_t limit, int64_t offset, uint64_t* generation) {
  const std::lock_guard lock(mutex_);
  *generation = generation_;
  const auto kept = kept_.find({limit, offset});
  if (kept == kept_.end() || std::chrono::steady_clock::now() - kept->second.made > max_age_)
    return std::nullopt;
  return kept->second.body;
}

void ListCache::Put(int64_t limit, int64_t offset, uint64_t generation, std::string body) {
  if (max_age_.count() <= 0) return;
  const std::lock_guard lock(mutex_);
  // A Clear since the Get raised the generation, so a body that may lack the new entry is dropped.
  if (generation != generation_) return;
  if (kept_.size() >= kMaxKept) kept_.clear();
  kept_[{limit, offset}] = {std::move(body), std::chrono::steady_clock::now()};
}

void ListCache::Clear() {
  const std::lock_guard lock(mutex_);
  ++generation_;
  kept_.clear();
}
