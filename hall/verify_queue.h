// The recordings waiting to be verified, bounded, and the worker threads that verify them, so the
// HTTP threads only wait: a full queue is refused at once rather than held.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "hall/verdict.h"

class VerifyQueue {
 public:
  using Verify = std::function<Verdict(const std::string&)>;
  VerifyQueue(Verify verify, int workers, size_t capacity);
  ~VerifyQueue();
  VerifyQueue(const VerifyQueue&) = delete;
  VerifyQueue& operator=(const VerifyQueue&) = delete;

  // The verdict to come, or nothing when the queue is full.
  std::optional<std::future<Verdict>> Submit(std::string recording);

 private:
  struct Job {
    std::string recording;
    std::promise<Verdict> verdict;
  };
  void Work();

  Verify verify_;
  size_t capacity_;
  std::mutex mutex_;
  std::condition_variable waiting_;
  std::deque<Job> jobs_;
  bool stopping_ = false;
  std::vector<std::thread> workers_;
};
