// Comparing two version lists of n lines each, one in a hundred changed, a
// few added and removed: the diff must grow with n, not n squared.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/package/version_list.h"

namespace {

std::string VersionLine(int i, unsigned salt) {
  char line[128];
  std::snprintf(line, sizeof line, "Content\\objlib\\dir%d\\File%d.lua:%08x%08x%08x%08x\r\n", i % 97, i,
                i * 2654435761u, salt, i ^ 0x5bd1e995u, i + salt);
  return line;
}

void BM_VersionListDiff(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  std::string local, remote;
  for (int i = 0; i < n; ++i) {
    local += VersionLine(i, 1);
    // Remote: every hundredth file updated, the last ten gone, ten new ones.
    if (i < n - 10) remote += VersionLine(i, i % 100 == 0 ? 2 : 1);
  }
  for (int i = n; i < n + 10; ++i) remote += VersionLine(i, 1);
  for (auto _ : state) {
    std::vector<VL3D::ChangeRecord> changes;
    VL3D::VersionListDiff(remote, local, changes);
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

}  // namespace
