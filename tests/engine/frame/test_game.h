// A game without a window: records its virtual operations and counts the
// threads that have ended.
#pragma once
#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "engine/frame/base_game.h"
#include "recording_subsystems.h"

namespace VL3D::Game::Testing {

// CVLBaseGame driven by the tests. Hooks let a test run code inside init, update, exit, shutdown,
// game jobs and user-data lookups. Counters let it wait on frames, renders and ended threads.
class TestGame : public CVLBaseGame {
 public:
  TestGame(platform::Clock& clock, CallLog& log) : CVLBaseGame(clock), log_(log) {}
  // Stops the game thread before the hooks and log_ that it may call into are destroyed.
  ~TestGame() override { StopGameThread(); }

  using CVLBaseGame::BeginFrameTiming;
  using CVLBaseGame::RunFrame;

  std::atomic<int> frames{0};
  std::atomic<int> renders{0};
  std::atomic<int> threadsEnded{0};
  HRESULT initResult = S_OK;
  int failThreadAt = -1;  // CreateThread refuses this index
  std::function<void(void*)> jobBody;
  std::function<void()> onInit;
  std::function<void(float)> onUpdate;  // game thread, after the UI's step
  std::function<void()> onExit;
  std::function<void()> onShutdown;
  // When this is empty, GetUserData falls back to the base class's answer.
  std::function<HRESULT(const char*, std::string*)> userData;

 protected:
  void OnPreDevice() override { log_.Add("game.preDevice"); }
  void OnPreStart() override { log_.Add("game.preStart"); }
  HRESULT OnInit() override {
    log_.Add("game.init");
    if (onInit) onInit();
    return initResult;
  }
  void OnExit() override {
    log_.Add("game.exit");
    if (onExit) onExit();
  }
  void OnShutdown() override {
    log_.Add("game.shutdown");
    if (onShutdown) onShutdown();
  }
  void Update(float frameTime) override {
    // Every update is counted, but only the first kLoggedFrames are logged, so a run of many
    // frames leaves a single game.update entry.
    if (frames.fetch_add(1) < kLoggedFrames) log_.Add("game.update");
    if (onUpdate) onUpdate(frameTime);
  }
  void Render(float) override {
    if (renders.fetch_add(1) < kLoggedFrames) log_.Add("game.render");
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  void GameJobBody(void* argument) override {
    if (jobBody) jobBody(argument);
  }
  HRESULT GetUserData(const char* kind, const char* key, std::string* data) override {
    log_.Add(std::string("game.userData ") + kind + " " + key);
    return userData ? userData(key, data) : CVLBaseGame::GetUserData(kind, key, data);
  }
  bool CreateThread(std::function<void()> body, std::thread& thread) override {
    // created_ counts only successful calls. With failThreadAt 2 the third call fails, and so does
    // every later call, because created_ stays at 2.
    if (created_ == failThreadAt) return false;
    ++created_;
    return CVLBaseGame::CreateThread(
        [this, body = std::move(body)] {
          body();
          threadsEnded.fetch_add(1);
        },
        thread);
  }

 private:
  static constexpr int kLoggedFrames = 1;
  CallLog& log_;
  int created_ = 0;
};

// Waits (politely) until pred holds or about ten seconds passed.
template <class Pred>
bool WaitFor(Pred pred) {
  // Up to 10000 sleeps of one millisecond each. The final check still counts a condition that
  // became true during the last sleep.
  for (int i = 0; i < 10000 && !pred(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return pred();
}

}  // namespace VL3D::Game::Testing
