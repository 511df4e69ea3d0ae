#include <benchmark/benchmark.h>

#include <atomic>
#include <thread>

#include "engine/frame/base_game.h"

namespace {

using VL3D::Game::CVLBaseGame;

// A headless game whose frame loop spins; it counts the finished-job messages
// it drains.
class RoundTripGame : public CVLBaseGame {
 public:
  ~RoundTripGame() override { StopGameThread(); }
  void HandleThreadMessage(const platform::ThreadMessage& message) override {
    if (message.message == VL3D::Game::WMU_GAME_JOB_DONE) done.fetch_add(1, std::memory_order_release);
  }
  std::atomic<int64_t> done{0};

 protected:
  void Render(float) override {}
};

// Posting jobs to the job thread and seeing their results handled on the game
// thread. Argument: jobs in flight together (1: one round trip at a time,
// which is mostly the wake-up of the sleeping job thread; more: the cost per
// message when the queues stay busy). Reported per message.
void BM_GameJobRoundTrip(benchmark::State& state) {
  const int64_t batch = state.range(0);
  RoundTripGame game;
  game.Startup(u"Bench", u"Bench", 0, nullptr, "/tmp");
  if (game.StartThreads() != S_OK) {
    state.SkipWithError("threads could not be started");
    return;
  }
  int64_t posted = 0;
  for (auto _ : state) {
    for (int64_t i = 0; i < batch; ++i) {
      if (game.PostGameJob(nullptr) == S_OK) ++posted;
    }
    while (game.done.load(std::memory_order_acquire) < posted) std::this_thread::yield();
  }
  state.SetItemsProcessed(posted);
}
BENCHMARK(BM_GameJobRoundTrip)->Arg(1)->Arg(64)->UseRealTime();

}  // namespace
