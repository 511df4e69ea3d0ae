#include "platform/thread/message_queue.h"

#include <benchmark/benchmark.h>

// Posting and taking one message on the same thread: the floor under every
// worker round trip.
static void BM_MessageQueuePostGet(benchmark::State& state) {
  platform::MessageQueue q;
  platform::ThreadMessage m;
  for (auto _ : state) {
    q.Post(platform::WM_USER + 25, 0, 1);
    q.Get(m);
    benchmark::DoNotOptimize(m);
  }
}
BENCHMARK(BM_MessageQueuePostGet);
