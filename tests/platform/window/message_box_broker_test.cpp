#include "platform/window/message_box_broker.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>
#include <vector>

using platform::window::MessageBoxBroker;

namespace {

// The window's thread in miniature: wakes are counted, boxes are noted.
struct Fixture {
  std::atomic<int> wakes{0};
  std::vector<std::string> shown;  // window thread only
  std::thread::id shownOn;
  MessageBoxBroker broker{[this](const std::string& text, const std::string& title) {
                            shown.push_back(title + ": " + text);
                            shownOn = std::this_thread::get_id();
                          },
                          [this] { wakes.fetch_add(1); }};
};

TEST(MessageBoxBroker, ABoxAskedForByAnotherThreadIsShownByTheWindowThread) {
  Fixture f;
  auto asked = std::async(std::launch::async, [&] { return f.broker.ShowAndWait("failed", "error"); });
  while (f.wakes.load() == 0) std::this_thread::yield();
  f.broker.RunPending();
  EXPECT_TRUE(asked.get());
  ASSERT_EQ(f.shown.size(), 1u);
  EXPECT_EQ(f.shown[0], "error: failed");
  EXPECT_EQ(f.shownOn, std::this_thread::get_id());
}

TEST(MessageBoxBroker, ClosingLetsAWaiterGoAndRefusesLaterBoxes) {
  Fixture f;
  auto asked = std::async(std::launch::async, [&] { return f.broker.ShowAndWait("late", "error"); });
  while (f.wakes.load() == 0) std::this_thread::yield();
  // The window goes away before it looked at the queue: nobody may wait on.
  f.broker.Close();
  EXPECT_FALSE(asked.get());
  EXPECT_FALSE(f.broker.ShowAndWait("after", "error"));
  f.broker.RunPending();
  EXPECT_TRUE(f.shown.empty());
}

}  // namespace
