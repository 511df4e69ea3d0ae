/*
 * Checks MessageQueue from outside. A range filter on Peek takes only the first matching message
 * and leaves the rest in post order. Close wakes a blocked Get and refuses later posts. Four
 * producer threads lose nothing to one consumer.
 */
#include "platform/thread/message_queue.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using platform::MessageQueue;
using platform::ThreadMessage;
using platform::WM_USER;

TEST(MessageQueue, RangeFilterTakesOnlyMatchingMessagesInOrder) {
  MessageQueue q;
  q.Post(WM_USER + 6, 1, 10);
  q.Post(WM_USER + 21, 2, 20);
  q.Post(WM_USER + 7, 3, 30);
  ThreadMessage m;
  // Only the third post lies in the range WM_USER+7 to WM_USER+7, so it is taken and the other two
  // keep their order.
  ASSERT_TRUE(q.Peek(m, true, WM_USER + 7, WM_USER + 7));
  EXPECT_EQ(m.wParam, 3u);
  ASSERT_TRUE(q.Get(m));
  EXPECT_EQ(m.message, WM_USER + 6);
  EXPECT_EQ(m.lParam, 10);
  EXPECT_FALSE(q.Peek(m, true, WM_USER + 30, WM_USER + 40));
  // Peek with false leaves the message queued, which the size of one then shows.
  ASSERT_TRUE(q.Peek(m, false));
  EXPECT_EQ(q.Size(), 1u);
}

TEST(MessageQueue, CloseWakesAWaiterAndRefusesPosts) {
  MessageQueue q;
  bool got = true;
  std::thread waiter([&] {
    ThreadMessage m;
    got = q.Get(m);
  });
  // Close may come before or after the waiter blocks in Get; either way Get must return false.
  q.Close();
  waiter.join();
  EXPECT_FALSE(got);
  EXPECT_FALSE(q.Post(WM_USER));
  ThreadMessage m;
  EXPECT_FALSE(q.GetFor(m, 1));
}

TEST(MessageQueue, ManyProducersOneConsumerLosesNothing) {
  MessageQueue q;
  constexpr int kPerThread = 2000;
  std::vector<std::thread> producers;
  for (int t = 0; t < 4; ++t) {
    producers.emplace_back([&q, t] {
      for (int i = 0; i < kPerThread; ++i) q.Post(WM_USER + 1, static_cast<uintptr_t>(t), i);
    });
  }
  std::vector<int> next(4, 0);
  for (int n = 0; n < 4 * kPerThread; ++n) {
    ThreadMessage m;
    ASSERT_TRUE(q.GetFor(m, 5000));
    // wParam names the producer and lParam counts from 0, so messages from different producers may
    // interleave freely as long as each one's count rises by one.
    EXPECT_EQ(m.lParam, next[m.wParam]++);  // each producer's order is kept
  }
  for (auto& p : producers) p.join();
}
