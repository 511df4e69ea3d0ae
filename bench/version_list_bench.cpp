// Comparing two version lists of n lines each, one in a hundred changed, a
// few added and removed: the diff must grow with n, not n squared. Two
// orders of the remote list: the local list's own (as servers write them)
// and shuffled (every look-up lands somewhere else in the local list). The
// anchor is inflating the same local list with libdeflate in the same run.
#include <zlib.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "allocation_peak.h"
#include "engine/package/version_list.h"
#include "engine/package/whole_inflate.h"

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

// Remote: every hundredth file updated, the last ten gone, ten new ones;
// shuffled, its lines come in a fixed random order.
ListPair MakeLists(int n, bool shuffled) {
  ListPair lists;
  std::vector<std::string> remote;
  for (int i = 0; i < n; ++i) {
    lists.local += VersionLine(i, 1);
    if (i < n - 10) remote.push_back(VersionLine(i, i % 100 == 0 ? 2 : 1));
  }
  for (int i = n; i < n + 10; ++i) remote.push_back(VersionLine(i, 1));
  if (shuffled) std::shuffle(remote.begin(), remote.end(), std::mt19937(20261213));
  for (const std::string& line : remote) lists.remote += line;
  return lists;
}

void BM_VersionListDiff(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const ListPair lists = MakeLists(n, state.range(1) != 0);
  for (auto _ : state) {
    std::vector<VL3D::ChangeRecord> changes;
    VL3D::VersionListDiff(lists.remote, lists.local, changes);
    benchmark::DoNotOptimize(changes.data());
  }
  state.SetComplexityN(n);
  state.SetItemsProcessed(state.iterations() * 2 * static_cast<int64_t>(n));
}
BENCHMARK(BM_VersionListDiff)
    ->ArgsProduct({{10000, 100000}, {0, 1}})
    ->ArgNames({"lines", "shuffled"})
    ->Unit(benchmark::kMillisecond);

// The best of `rounds` runs of step, in nanoseconds per line, so one
// disturbed round does not count.
template <class Step>
double BestNanosecondsPerLine(int n, int rounds, Step step) {
  double best = 0;
  for (int r = 0; r < rounds; ++r) {
    const auto start = std::chrono::steady_clock::now();
    step();
    const std::chrono::duration<double, std::nano> took = std::chrono::steady_clock::now() - start;
    const double perLine = took.count() / n;
    if (r == 0 || perLine < best) best = perLine;
  }
  return best;
}

double DiffNanosecondsPerLine(const ListPair& lists, int n, int rounds) {
  return BestNanosecondsPerLine(n, rounds, [&] {
    std::vector<VL3D::ChangeRecord> changes;
    VL3D::VersionListDiff(lists.remote, lists.local, changes);
    benchmark::DoNotOptimize(changes.data());
  });
}

// Inflating the local list's text (deflated by zlib at the default level)
// with libdeflate: the per-line cost of just reading as many bytes.
double InflateNanosecondsPerLine(const std::string& text, int n, int rounds) {
  uLongf packedSize = compressBound(static_cast<uLong>(text.size()));
  std::vector<Bytef> packed(packedSize);
  z_stream stream{};
  deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
  stream.avail_in = static_cast<uInt>(text.size());
  stream.next_out = packed.data();
  stream.avail_out = static_cast<uInt>(packed.size());
  deflate(&stream, Z_FINISH);
  packedSize = stream.total_out;
  deflateEnd(&stream);
  std::string out(text.size(), '\0');
  return BestNanosecondsPerLine(n, rounds, [&] {
    VL3D::InflateWhole(packed.data(), packedSize, out.data(), out.size());
    benchmark::DoNotOptimize(out.data());
  });
}

// The diff's growth in one run, for the list order given by the argument:
// per-line cost at 10 k, 100 k and 1 M lines, the 1 M cost as a ratio to the
// 10 k cost (flat is 1), each as a ratio to inflating the local list with
// libdeflate, and the peak memory of the 1 M diff as a ratio to the two texts.
void BM_VersionListDiffScaling(benchmark::State& state) {
  const bool shuffled = state.range(0) != 0;
  const ListPair small = MakeLists(10000, shuffled);
  const ListPair medium = MakeLists(100000, shuffled);
  const ListPair large = MakeLists(1000000, shuffled);
  double perLine10k = 0, perLine100k = 0, perLine1M = 0, peakRatio = 0, inflate10k = 0, inflate1M = 0;
  for (auto _ : state) {
    inflate10k = InflateNanosecondsPerLine(small.local, 10000, 40);
    perLine10k = DiffNanosecondsPerLine(small, 10000, 40);
    perLine100k = DiffNanosecondsPerLine(medium, 100000, 8);
    inflate1M = InflateNanosecondsPerLine(large.local, 1000000, 3);
    orv_bench::AllocationPeak peak;
    perLine1M = DiffNanosecondsPerLine(large, 1000000, 3);
    peakRatio =
        static_cast<double>(peak.PeakBytes()) / static_cast<double>(large.local.size() + large.remote.size());
  }
  state.counters["ns_per_line_10k"] = perLine10k;
  state.counters["ns_per_line_100k"] = perLine100k;
  state.counters["ns_per_line_1M"] = perLine1M;
  state.counters["1M_vs_10k"] = perLine1M / perLine10k;
  state.counters["10k_vs_inflate"] = perLine10k / inflate10k;
  state.counters["1M_vs_inflate"] = perLine1M / inflate1M;
  state.counters["peak_vs_texts_1M"] = peakRatio;
}
BENCHMARK(BM_VersionListDiffScaling)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("shuffled")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
