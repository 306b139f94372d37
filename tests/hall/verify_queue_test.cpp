// The verifying queue holds no more than its bound: beyond it a recording is refused at once.
#include "hall/verify_queue.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

namespace {

TEST(VerifyQueueTest, BeyondItsBoundARecordingIsRefusedAtOnce) {
  std::mutex mutex;
  std::condition_variable opened;
  bool open = false;
  int started = 0;
  // With one worker and room for two waiting, "a" is held inside the function while "b" and "c"
  // fill the queue. The verdict hands the recording back as its reason, so each future can be
  // matched to what was submitted.
  VerifyQueue queue(
      [&](const std::string& recording) {
        std::unique_lock lock(mutex);
        ++started;
        opened.notify_all();
        opened.wait(lock, [&] { return open; });
        Verdict verdict;
        verdict.reason = recording;
        return verdict;
      },
      1, 2);
  auto first = queue.Submit("a");
  ASSERT_TRUE(first);
  {
    // Without this wait "a" might still take up a waiting place, and "c" would be refused.
    std::unique_lock lock(mutex);
    opened.wait(lock, [&] { return started == 1; });  // the worker holds "a"
  }
  auto second = queue.Submit("b");
  auto third = queue.Submit("c");
  EXPECT_TRUE(second && third);
  EXPECT_FALSE(queue.Submit("d")) << "a third waiting recording was taken";
  {
    const std::lock_guard lock(mutex);
    open = true;
  }
  opened.notify_all();
  EXPECT_EQ(first->get().reason, "a");
  EXPECT_EQ(second->get().reason, "b");
  EXPECT_EQ(third->get().reason, "c");
  // open stays true, so "e" is not held.
  EXPECT_TRUE(queue.Submit("e")) << "the queue stays full after it emptied";
}

}  // namespace
