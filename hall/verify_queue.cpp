/*
 * Passes each accepted recording to a worker thread through one deque under a mutex, and its
 * verdict back through a promise and future.
 */
#include "hall/verify_queue.h"

VerifyQueue::VerifyQueue(Verify verify, int workers, size_t capacity)
    : verify_(std::move(verify)), capacity_(capacity) {
  for (int i = 0; i < workers; ++i) workers_.emplace_back([this] { Work(); });
}

VerifyQueue::~VerifyQueue() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  waiting_.notify_all();
  for (std::thread& worker : workers_) worker.join();
}

std::optional<std::future<Verdict>> VerifyQueue::Submit(std::string recording) {
  std::future<Verdict> verdict;
  {
    const std::lock_guard lock(mutex_);
    if (jobs_.size() >= capacity_ || stopping_) return std::nullopt;
    jobs_.push_back({std::move(recording), {}});
    // Taken under the lock: once it is released a worker may move the job out.
    verdict = jobs_.back().verdict.get_future();
  }
  waiting_.notify_one();
  return verdict;
}

void VerifyQueue::Work() {
  for (;;) {
    Job job;
    {
      std::unique_lock lock(mutex_);
      waiting_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
      // Stopping alone does not end a worker: jobs already queued are verified first, and the
      // destructor's join waits for them.
      if (jobs_.empty()) return;
      job = std::move(jobs_.front());
      jobs_.pop_front();
    }
    job.verdict.set_value(verify_(job.recording));
  }
}
