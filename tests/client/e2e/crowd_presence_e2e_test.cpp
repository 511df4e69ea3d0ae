// Visitors of the crowd tool, friends of the demo user, log in on the real
// protocol, some before the demo user and some after: the demo user's
// friends panel shows every one of them online and counts them.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tests/client/e2e/e2e_client.h"
#include "tests/client/e2e/e2e_standins.h"
#include "tools/crowd/crowd_visitor.h"

namespace {

constexpr uint32_t kCrowd = 30, kFirstVisitor = 2001;

// Visitors polled on a thread of their own, as the crowd tool runs them.
class Crowd {
 public:
  explicit Crowd(uint16_t port) : port_(port), thread_([this] { Run(); }) {}
  ~Crowd() {
    stop_ = true;
    thread_.join();
  }
  // Visitors first to first + count - 1 connect.
  void Add(uint32_t first, uint32_t count) {
    std::lock_guard lock(mutex_);
    for (uint32_t k = first; k < first + count; ++k) {
      crowd::VisitorConfig config;
      config.name = "visitor" + std::to_string(k + 1);
      config.password = "crowd";
      config.homeOwner = e2e::kDemo;
      config.seed = k + 1;
      visitors_.push_back(std::make_unique<crowd::CrowdVisitor>(config));
      visitors_.back()->Connect("127.0.0.1", port_);
    }
  }

 private:
  void Run() {
    while (!stop_) {
      {
        std::lock_guard lock(mutex_);
        for (auto& visitor : visitors_) {
          visitor->Poll();
          visitor->Step(0.016f);
        }
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(16));
    }
  }

  uint16_t port_;
  std::mutex mutex_;
  std::vector<std::unique_ptr<crowd::CrowdVisitor>> visitors_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

class CrowdPresence : public e2e::StandInsFixture {
 protected:
  void SetUp() override {
    for (uint32_t k = 0; k < kCrowd; ++k) {
      const uint32_t id = kFirstVisitor + k;
      server_.login.users.push_back({"visitor" + std::to_string(k + 1), "crowd", id});
      server_.imConfig.friends[e2e::kDemo].insert(id);
      server_.imConfig.friends[id] = {e2e::kDemo};
    }
    StandInsFixture::SetUp();
  }
};

}  // namespace

TEST_F(CrowdPresence, VisitorsWhoLogInShowOnlineAndAreCounted) {
  Crowd crowd(server_.Port());
  crowd.Add(0, kCrowd / 2);
  ASSERT_TRUE(server_.server.WaitForPackets(0x300, kCrowd / 2, 60000));  // their IM logins
  e2e::Client demo(root_, "demo", "secret", true);
  ASSERT_TRUE(demo.Started());
  std::string last;
  ASSERT_TRUE(demo.LuaUntil("return RVMain and RVMain.friends[1002] ~= nil", "true", &last)) << last;
  crowd.Add(kCrowd / 2, kCrowd - kCrowd / 2);
  // "在线 30 / 31": every visitor online, the guest (not logged in) not.
  const std::string count = "\xd4\xda\xcf\xdf " + std::to_string(kCrowd) + " / " + std::to_string(kCrowd + 1);
  EXPECT_TRUE(demo.LuaUntil("return RVMain_FriendCount:GetText()", count, &last)) << last;
  for (uint32_t id : {kFirstVisitor, kFirstVisitor + kCrowd - 1}) {
    EXPECT_EQ(demo.Lua("return RVMain.friends[" + std::to_string(id) + "]"), "1") << id;
  }
}
