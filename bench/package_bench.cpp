// Package reading: finding a member by path, and reading a deflated member
// compared with inflating the same stored bytes with zlib directly.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "engine/package/package.h"
#include "engine/package/package_writer.h"

namespace {

// One MiB: the length of the large script member, and the unpacked bytes credited for each read in
// the bytes-processed figures below.
constexpr size_t kMemberBytes = size_t{1} << 20;

using Clock = std::chrono::steady_clock;

// A package of `count` small members plus one 1 MiB deflated script, in a
// temporary folder removed when it goes.
class BenchPackage {
 public:
  // Any failure (no temporary folder, package not written, package not opened) returns with ok_
  // still false, and every benchmark skips on that.
  explicit BenchPackage(int count) {
    // mkdtemp replaces the trailing XXXXXX inside this writable array; folder_ is set only after
    // it succeeds, so the destructor removes a folder only when one was made.
    char pattern[] = "/tmp/orv-package-bench-XXXXXX";
    if (mkdtemp(pattern) == nullptr) return;
    folder_ = pattern;
    std::vector<VL3D::ChangeRecord> adds;
    // Small members are named by MemberName(i) and hold "return i", so a lookup benchmark can
    // rebuild every name without reading the package.
    for (int i = 0; i < count; ++i) adds.push_back(Add(MemberName(i), "return " + std::to_string(i)));
    // The large member is added after the small ones; its name must match the literal the read
    // benchmarks ask for.
    adds.push_back(Add("Content\\big.lua", ScriptText(kMemberBytes)));
    VL3D::Package record;
    // Lists lua as an extension to compress; the raw-inflate benchmarks still check that big.lua
    // came out deflated before using its stored bytes.
    record.compressExtensions = {"lua"};
    const std::string path = folder_ + "/Content.vlp";
    if (VL3D::PackageCreate(path, 0, record, adds) != S_OK) return;
    // The package is opened from the file just written, so benchmarks read its stored bytes and
    // index through `package`.
    ok_ = VL3D::PackageOpenFile(package, path, "Content.vlp") == S_OK;
  }
  ~BenchPackage() {
    VL3D::PackageRelease(package);
    if (!folder_.empty()) std::filesystem::remove_all(folder_);
  }
  bool ok() const { return ok_; }

  // Spreads members over 37 folders by i % 37: i = 40 gives "Content\objlib\dir3\Object40.lua".
  static std::string MemberName(int i) {
    return "Content\\objlib\\dir" + std::to_string(i % 37) + "\\Object" + std::to_string(i) + ".lua";
  }

  VL3D::Package package;

 private:
  static VL3D::ChangeRecord Add(std::string name, const std::string& text) {
    VL3D::ChangeRecord add;
    add.name = std::move(name);
    add.action = VL3D::kChangeAdd;
    add.data.emplace(text.begin(), text.end());
    return add;
  }
  // Script-like text that deflates about as well as real scripts do.
  static std::string ScriptText(size_t size) {
    // The 14 words are picked by random() % 14, so the count in that expression must follow this
    // array.
    static const char* const words[] = {"local", "function", "end", "if", "then", "return", "self",
                                        "x",     "y",        "=",   "+",  "(",    ")",      "nil"};
    // A fixed seed gives every BenchPackage the same text, so the deflated size and the inflate
    // work are the same from run to run.
    std::mt19937 random(7);
    std::string text;
    while (text.size() < size) {
      text += words[random() % 14];
      // About one separator in eight is a newline, and about one word in five is followed by a
      // number below 1000.
      text += random() % 8 == 0 ? '\n' : ' ';
      if (random() % 5 == 0) text += std::to_string(random() % 1000);
    }
    // The last append can run past `size`, so the text is cut back to exactly `size` bytes.
    text.resize(size);
    return text;
  }

  std::string folder_;
  bool ok_ = false;
};

void BM_PackageMemberLookup(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  BenchPackage bench(count);
  if (!bench.ok()) return state.SkipWithError("package could not be built");
  std::vector<std::string> names;
  for (int i = 0; i < count; ++i) names.push_back(BenchPackage::MemberName(i));
  size_t next = 0;
  // Walks the names in order and wraps at the end, so each lookup asks for a member that exists.
  for (auto _ : state) {
    benchmark::DoNotOptimize(VL3D::PackageHasMember(bench.package, names[next]));
    if (++next == names.size()) next = 0;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PackageMemberLookup)->Arg(100)->Arg(10000)->Arg(30000);

// Opening reads the directory and indexes every entry; per member this must
// stay flat as packages grow. The anchor is reading the same directory
// entries without indexing them.
void BM_PackageOpenPerMember(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  BenchPackage bench(count);
  if (!bench.ok()) return state.SkipWithError("package could not be built");
  const auto bytes = bench.package.file.bytes();
  // Each iteration opens from this copy in memory, so file access stays out of the opening time.
  const std::vector<uint8_t> copy(bytes.begin(), bytes.end());
  std::chrono::duration<double, std::nano> open{0}, read{0};
  for (auto _ : state) {
    const auto start = Clock::now();
    VL3D::Package package;
    const HRESULT hr = VL3D::PackageOpenMemory(package, copy, "Content.vlp");
    const auto middle = Clock::now();
    // Walking the directory that was just opened is the anchor: it reads the same entries without
    // indexing them.
    benchmark::DoNotOptimize(VL3D::PackageDirectory(package).data());
    read += Clock::now() - middle;
    open += middle - start;
    // The time is added before the result is checked, so a failing open still counts the iteration
    // it ended on.
    if (hr != S_OK) return state.SkipWithError("open failed");
  }
  // Divides by all members opened, e.g. 4 iterations of 30000 members give n = 120000.
  const double n = static_cast<double>(state.iterations()) * count;
  state.counters["ns_open_per_member"] = open.count() / n;
  state.counters["open_vs_directory_read"] = open.count() / read.count();
}
BENCHMARK(BM_PackageOpenPerMember)->Arg(1000)->Arg(30000)->Unit(benchmark::kMillisecond);

void BM_PackageReadDeflatedMember1MiB(benchmark::State& state) {
  BenchPackage bench(10);
  if (!bench.ok()) return state.SkipWithError("package could not be built");
  for (auto _ : state) {
    VL3D::FileBuffer out;
    if (VL3D::PackageReadMember("Content\\big.lua", bench.package, out) != S_OK) {
      return state.SkipWithError("read failed");
    }
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kMemberBytes));
}
BENCHMARK(BM_PackageReadDeflatedMember1MiB)->Unit(benchmark::kMicrosecond);

// The floor for the read above: zlib alone on the same stored bytes, into a
// buffer allocated once.
void BM_ZlibRawInflate1MiB(benchmark::State& state) {
  BenchPackage bench(10);
  if (!bench.ok()) return state.SkipWithError("package could not be built");
  // Finds the entry by the name's three hashes to get its offset and sizes directly, bypassing the
  // member read.
  VL3D::PackageNameHashes h = VL3D::PackageHashName("Content\\big.lua");
  const VL3D::PackageEntry* entry = VL3D::PackageIndexFind(h.a, h.b, h.c, bench.package.index);
  if (entry == nullptr || !entry->deflated()) return state.SkipWithError("no deflated member");
  const auto stored = bench.package.file.bytes().subspan(entry->offset, entry->storedSize);
  // Allocated once at the unpacked size, so the loop times only the inflate; one Z_FINISH call
  // needs the whole output to fit.
  std::vector<uint8_t> out(entry->unpackedSize);
  for (auto _ : state) {
    z_stream s{};
    // Negative window bits make zlib read a raw deflate stream with a 32 KiB window and no zlib
    // header or checksum.
    inflateInit2(&s, -15);
    s.next_in = const_cast<Bytef*>(stored.data());
    s.avail_in = static_cast<uInt>(stored.size());
    s.next_out = out.data();
    s.avail_out = static_cast<uInt>(out.size());
    const int ret = inflate(&s, Z_FINISH);
    // The stream is ended before the result is checked, so its state is freed on the failing path
    // too.
    inflateEnd(&s);
    if (ret != Z_STREAM_END) return state.SkipWithError("inflate failed");
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kMemberBytes));
}
BENCHMARK(BM_ZlibRawInflate1MiB)->Unit(benchmark::kMicrosecond);

// The member read and zlib's bare inflate of the same bytes, taking turns in
// one loop so both see the same machine: the read's speed as a multiple of
// zlib's.
void BM_PackageReadDeflatedVsZlib(benchmark::State& state) {
  BenchPackage bench(10);
  if (!bench.ok()) return state.SkipWithError("package could not be built");
  VL3D::PackageNameHashes h = VL3D::PackageHashName("Content\\big.lua");
  const VL3D::PackageEntry* entry = VL3D::PackageIndexFind(h.a, h.b, h.c, bench.package.index);
  if (entry == nullptr || !entry->deflated()) return state.SkipWithError("no deflated member");
  const auto stored = bench.package.file.bytes().subspan(entry->offset, entry->storedSize);
  std::vector<uint8_t> out(entry->unpackedSize);
  std::chrono::duration<double, std::micro> zlib{0}, read{0};
  for (auto _ : state) {
    const auto start = Clock::now();
    z_stream s{};
    inflateInit2(&s, -15);
    s.next_in = const_cast<Bytef*>(stored.data());
    s.avail_in = static_cast<uInt>(stored.size());
    s.next_out = out.data();
    s.avail_out = static_cast<uInt>(out.size());
    const int ret = inflate(&s, Z_FINISH);
    inflateEnd(&s);
    benchmark::DoNotOptimize(out.data());
    const auto middle = Clock::now();
    VL3D::FileBuffer member;
    const HRESULT hr = VL3D::PackageReadMember("Content\\big.lua", bench.package, member);
    benchmark::DoNotOptimize(member.data());
    zlib += middle - start;
    read += Clock::now() - middle;
    if (ret != Z_STREAM_END || hr != S_OK) return state.SkipWithError("inflate failed");
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["us_zlib"] = zlib.count() / n;
  state.counters["us_read"] = read.count() / n;
  // Zlib time over read time: zlib at 800 us and the read at 1000 us give 0.8, so the read runs at
  // 80% of zlib's speed.
  state.counters["read_vs_zlib_speed"] = zlib.count() / read.count();
}
BENCHMARK(BM_PackageReadDeflatedVsZlib)->Unit(benchmark::kMicrosecond);

}  // namespace
