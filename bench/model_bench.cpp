// Model loading: reading a model file into records, merging its geosets and
// building its node tree (the work of a model's load after the file's bytes
// are in memory), for a model of 5,000 triangles and 60 animated bones. The
// anchor is copying the same bytes once; the figure is the ratio.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <vector>

#include "engine/model/geoset_merge.h"
#include "engine/model/model_reader.h"
#include "engine/model/node_table.h"
#include "tools/model-builder/model_parts.h"
#include "tools/model-builder/model_writer.h"

namespace {

using namespace VL3D;
using namespace VL3D::Qmx;

constexpr int kGrid = 50;  // 50 x 50 quads: 5,000 triangles on 51 x 51 vertices
constexpr int kBones = 60;
constexpr int kKeys = 20;

std::vector<uint8_t> BenchModelBytes() {
  ModelData m;
  m.hasInfo = true;
  m.info.name = "Bench";
  m.materialsTaken = true;
  m.materials = {{0, 0, {Layer{}}}};
  m.sequences = {{"Stand", 0, 1000, 0, 0, 0, 0, 0, {}, {}}};
  Geoset g;
  std::vector<ModelBuilder::Vertex> vertices;
  for (int y = 0; y <= kGrid; ++y) {
    for (int x = 0; x <= kGrid; ++x) {
      // Vertices take bone groups by 5 x 5 blocks of the grid: vertex (12, 7) falls in block (2,
      // 1), so its group is (2 + 1 * 11) % 60 = 13.
      const uint8_t group = static_cast<uint8_t>((x / 5 + y / 5 * 11) % kBones);
      vertices.push_back({{float(x), float(y), 0}, {0, 0, -1}, {x / float(kGrid), y / float(kGrid)}, group});
    }
  }
  std::vector<uint16_t> triangles;
  for (int y = 0; y < kGrid; ++y) {
    for (int x = 0; x < kGrid; ++x) {
      // Each square becomes two triangles from its corner v, the vertex up one row and their right
      // neighbours; square (0, 0) gives 0, 51, 52 and 0, 52, 1, and the largest index, 2,600, fits
      // in 16 bits.
      const auto v = static_cast<uint16_t>(y * (kGrid + 1) + x);
      const auto up = static_cast<uint16_t>(v + kGrid + 1);
      triangles.insert(triangles.end(), {v, up, uint16_t(up + 1), v, uint16_t(up + 1), uint16_t(v + 1)});
    }
  }
  ModelBuilder::AddTriangles(g, vertices, triangles);
  std::vector<std::vector<uint32_t>> groups;
  for (uint32_t b = 0; b < kBones; ++b) {
    std::vector<uint32_t> group;
    // Group b holds b % 4 + 1 consecutive bones that wrap at 60: group 59 is {59, 0, 1, 2}.
    for (uint32_t k = 0; k <= b % 4; ++k) group.push_back((b + k) % kBones);
    groups.push_back(group);
  }
  ModelBuilder::SetMatrixGroups(g, groups);
  m.geosetsTaken = true;
  m.geosets = {g};
  for (int b = 0; b < kBones; ++b) {
    std::vector<uint32_t> frames;
    std::vector<float> moves, turns;
    for (int k = 0; k < kKeys; ++k) {
      // Keys every 50 frames: 20 keys span frames 0 to 950, inside the Stand sequence's 0 to 1000.
      frames.push_back(static_cast<uint32_t>(k * 50));
      moves.insert(moves.end(), {float(k), 0, 0, 0, 0, 0, 0, 0, 0});
      turns.insert(turns.end(), {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1});
    }
    m.bones.push_back(
        {ModelBuilder::MakeNode("Bone" + std::to_string(b), b, b == 0 ? kNone : (b - 1) / 2,
                                {ModelBuilder::MakeTrack(kTagKGTR, kInterpolationHermite, frames, moves),
                                 ModelBuilder::MakeTrack(kTagKGRT, kInterpolationHermite, frames, turns)}),
         kNone, kNone});
    m.pivots.push_back({0, float(b), 0});
  }
  return ModelBuilder::WriteModel(m);
}

void BM_ModelParseAndBuild(benchmark::State& state) {
  const std::vector<uint8_t> bytes = BenchModelBytes();
  std::chrono::duration<double, std::micro> copy{0}, load{0};
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    // The timed anchor includes allocating the buffer as well as copying the bytes.
    std::vector<uint8_t> copied(bytes.size());
    std::memcpy(copied.data(), bytes.data(), bytes.size());
    benchmark::DoNotOptimize(copied.data());
    auto t1 = std::chrono::steady_clock::now();
    ModelData model;
    // Reading from the fresh copy keeps the parse's input in the state the anchor left it.
    if (ReadModel(copied, model) != S_OK) return state.SkipWithError("the model did not read");
    MergedGeometry geometry = MergeGeosets(model, ObjectCount(model));
    NodeTable nodes = BuildNodeTable(model);
    benchmark::DoNotOptimize(geometry.vertices.data());
    benchmark::DoNotOptimize(nodes.entries.data());
    auto t2 = std::chrono::steady_clock::now();
    // 15,000 indices are 5,000 triangles of three; the node table must hold kBones + 1 entries.
    // These checks follow t2, so they are not timed.
    if (geometry.indices.size() != 15000 || nodes.Count() != kBones + 1) {
      return state.SkipWithError("unexpected model");
    }
    // Times are added only after the checks pass, so a failed iteration adds nothing to the
    // totals.
    copy += t1 - t0;
    load += t2 - t1;
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["file_bytes"] = static_cast<double>(bytes.size());
  state.counters["us_copy"] = copy.count() / n;
  state.counters["us_parse_build"] = load.count() / n;
  // The figure is parse and build time as a multiple of the plain copy.
  state.counters["x_copy"] = load.count() / copy.count();
}
BENCHMARK(BM_ModelParseAndBuild)->Unit(benchmark::kMicrosecond);

}  // namespace
