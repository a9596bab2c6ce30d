/*
 * Tests PlainDeliveryQueue. Post queues a job from any thread and calls the announce callback.
 * RunPending runs only the jobs queued when it is called and returns how many it ran. RunUntil
 * keeps running jobs until its predicate holds, and Wake rouses it to check again.
 */
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "hang_guard.h"
#include "serial/delivery_queue.h"

namespace vornalite::serial {
namespace {

TEST(PlainDeliveryQueueTest, RunPendingRunsTheJobsQueuedAtTheCallInOrder) {
  int announced = 0;
  PlainDeliveryQueue queue([&] { ++announced; });
  std::vector<std::string> ran;
  queue.Post([&] {
    ran.emplace_back("first");
    // This job is posted while RunPending is running, so it waits for the next call.
    queue.Post([&] { ran.emplace_back("posted by first"); });
  });
  queue.Post([&] { ran.emplace_back("second"); });

  EXPECT_EQ(queue.RunPending(), 2u);
  EXPECT_EQ(ran, (std::vector<std::string>{"first", "second"}));
  EXPECT_EQ(queue.PendingCount(), 1u);
  // Three posts make three announcements, including the one made during RunPending.
  EXPECT_EQ(announced, 3);
  EXPECT_EQ(queue.RunPending(), 1u);
  EXPECT_EQ(queue.RunPending(), 0u);
}

TEST(PlainDeliveryQueueTest, RunUntilRunsJobsOfOtherThreadsUntilAWakeMakesItDone) {
  const HangGuard guard("RunUntil missed a job or a wake");
  PlainDeliveryQueue queue;
  std::atomic<bool> done = false;
  std::vector<int> ran;  // owning thread only
  std::thread other([&] {
    for (int i = 0; i < 100; ++i) {
      queue.Post([&ran, i] { ran.push_back(i); });
    }
    done = true;
    queue.Wake();
  });
  // The Wake after done lets RunUntil re-check its predicate; the guard fails the test if RunUntil
  // never returns.
  queue.RunUntil([&] { return done.load() && queue.PendingCount() == 0; });
  other.join();
  ASSERT_EQ(ran.size(), 100u);
  EXPECT_EQ(ran.front(), 0);
  EXPECT_EQ(ran.back(), 99);
}

}  // namespace
}  // namespace vornalite::serial
