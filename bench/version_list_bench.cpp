// Comparing two version lists of n lines each, one in a hundred changed, a
// few added and removed: the diff must grow with n, not n squared.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "allocation_peak.h"
#include "engine/package/version_list.h"

namespace {

std::string VersionLine(int i, unsigned salt) {
  char line[128];
  std::snprintf(line, sizeof line, "Content\\objlib\\dir%d\\File%d.lua:%08x%08x%08x%08x\r\n", i % 97, i,
                i * 2654435761u, salt, i ^ 0x5bd1e995u, i + salt);
  return line;
}

struct ListPair {
  std::string local;
  std::string remote;
};

ListPair MakeLists(int n) {
  ListPair lists;
  for (int i = 0; i < n; ++i) {
    lists.local += VersionLine(i, 1);
    // Remote: every hundredth file updated, the last ten gone, ten new ones.
    if (i < n - 10) lists.remote += VersionLine(i, i % 100 == 0 ? 2 : 1);
  }
  for (int i = n; i < n + 10; ++i) lists.remote += VersionLine(i, 1);
  return lists;
}

void BM_VersionListDiff(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const ListPair lists = MakeLists(n);
  for (auto _ : state) {
    std::vector<VL3D::ChangeRecord> changes;
    VL3D::VersionListDiff(lists.remote, lists.local, changes);
    benchmark::DoNotOptimize(changes.data());
  }
  state.SetComplexityN(n);
  state.SetItemsProcessed(state.iterations() * 2 * static_cast<int64_t>(n));
}
BENCHMARK(BM_VersionListDiff)
    ->Arg(10000)
    ->Arg(100000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

// Nanoseconds per line of one diff of two n-line lists (a line being one
// name in both lists),
// taken as the best of `rounds` so one disturbed round does not count.
double NanosecondsPerLine(const ListPair& lists, int n, int rounds) {
  double best = 0;
  for (int r = 0; r < rounds; ++r) {
    std::vector<VL3D::ChangeRecord> changes;
    const auto start = std::chrono::steady_clock::now();
    VL3D::VersionListDiff(lists.remote, lists.local, changes);
    const std::chrono::duration<double, std::nano> took = std::chrono::steady_clock::now() - start;
    benchmark::DoNotOptimize(changes.data());
    const double perLine = took.count() / n;
    if (r == 0 || perLine < best) best = perLine;
  }
  return best;
}

// The diff's growth in one run: per-line cost at 10 k, 100 k and 1 M lines,
// the 1 M cost as a ratio to the 10 k cost (flat is 1), and the peak memory
// of the 1 M diff as a ratio to the two texts.
void BM_VersionListDiffScaling(benchmark::State& state) {
  const ListPair small = MakeLists(10000);
  const ListPair medium = MakeLists(100000);
  const ListPair large = MakeLists(1000000);
  double perLine10k = 0, perLine100k = 0, perLine1M = 0, peakRatio = 0;
  for (auto _ : state) {
    perLine10k = NanosecondsPerLine(small, 10000, 40);
    perLine100k = NanosecondsPerLine(medium, 100000, 8);
    orv_bench::AllocationPeak peak;
    perLine1M = NanosecondsPerLine(large, 1000000, 2);
    peakRatio =
        static_cast<double>(peak.PeakBytes()) / static_cast<double>(large.local.size() + large.remote.size());
  }
  state.counters["ns_per_line_10k"] = perLine10k;
  state.counters["ns_per_line_100k"] = perLine100k;
  state.counters["ns_per_line_1M"] = perLine1M;
  state.counters["1M_vs_10k"] = perLine1M / perLine10k;
  state.counters["peak_vs_texts_1M"] = peakRatio;
}
BENCHMARK(BM_VersionListDiffScaling)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
