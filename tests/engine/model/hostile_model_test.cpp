// Truncated and size-corrupted model files: every prefix of a valid file,
// and every word of it replaced by hostile sizes, must read without touching
// a byte outside the file (checked under ASan and UBSan) and in bounded time.
#include <gtest/gtest.h>

#include "engine/model/geoset_merge.h"
#include "engine/model/model_reader.h"
#include "engine/model/node_table.h"
#include "engine/model/track_interpolation.h"
#include "tests/engine/model/model_bytes.h"
#include "tools/model-builder/model_parts.h"
#include "tools/model-builder/model_writer.h"

using namespace VL3D::Qmx;

namespace {

// Everything read is bounded by the bytes that hold it.
void ExpectBounded(const ModelData& model, size_t fileSize) {
  size_t keys = 0;
  auto count = [&](const TrackList& tracks) {
    for (const Track& t : tracks) keys += t.KeyCount();
  };
  for (const Bone& b : model.bones) count(b.node.tracks);
  for (const Material& m : model.materials) {
    EXPECT_LE(m.layers.size(), kMaxLayers);
    for (const Layer& l : m.layers) count(l.tracks);
  }
  for (const ParticleEmitter& e : model.particleEmitters) count(e.tracks);
  size_t vertices = 0;
  for (const Geoset& g : model.geosets) vertices += g.positions.size() + g.indices.size();
  EXPECT_LE(keys * 8 + vertices, fileSize);
}

// What a load computes from the records stays inside them: merged indexes
// name merged vertices, node links name entries, and every track gives a
// value or none without reading past its keys.
void ExpectSoundDerivedData(const ModelData& model) {
  const MergedGeometry merged = MergeGeosets(model, ObjectCount(model));
  for (const GeosetRange& range : merged.geosets) {
    for (uint32_t i = 0; i < range.triangleCount * 3; ++i) {
      EXPECT_LT(range.vertexBase + merged.indices[range.indexBase + i], merged.vertices.size());
    }
  }
  const NodeTable nodes = BuildNodeTable(model);
  for (const NodeEntry& e : nodes.entries) {
    for (int32_t link : {e.parent, e.firstChild, e.lastChild, e.previousSibling, e.nextSibling}) {
      EXPECT_LT(link, int32_t(nodes.Count()));
      EXPECT_GE(link, -1);
    }
  }
  float out[4];
  for (const Bone& bone : model.bones) {
    for (const Track& track : bone.node.tracks) {
      for (uint32_t frame : {0u, 500u, 1000u, 0xFFFFFFFFu}) InterpolateTrack(track, frame, 0, 1000, out);
    }
  }
}

}  // namespace

TEST(HostileModel, EveryPrefixReadsInBounds) {
  const std::vector<uint8_t> bytes = VL3D::ModelBuilder::WriteModel(VL3D::ModelBuilder::SampleModel());
  for (size_t n = 0; n <= bytes.size(); ++n) {
    // A copy of exactly n bytes, so ASan sees any read past the end.
    std::vector<uint8_t> prefix(bytes.begin(), bytes.begin() + n);
    ModelData model;
    const HRESULT hr = ReadModel(prefix, model);
    EXPECT_EQ(hr, n < 65 ? E_FAIL : S_OK) << n;
    ExpectBounded(model, n);
    ExpectSoundDerivedData(model);
  }
}

TEST(HostileModel, EveryWordCorruptedReadsInBounds) {
  const std::vector<uint8_t> bytes = VL3D::ModelBuilder::WriteModel(VL3D::ModelBuilder::SampleModel());
  const uint32_t values[] = {0, 1, 3, 7, 95, 0x7FFFFFFF, 0x80000000u, 0xFFFFFFFF, 0xFFFFFFF0};
  for (size_t at = 16; at + 4 <= bytes.size(); ++at) {
    for (uint32_t value : values) {
      std::vector<uint8_t> corrupt = bytes;
      orv::test::Set32(corrupt, at, value);
      ModelData model;
      ReadModel(corrupt, model);
      ExpectBounded(model, corrupt.size());
      ExpectSoundDerivedData(model);
      if (::testing::Test::HasFailure()) FAIL() << "offset " << at << " value " << value;
    }
  }
}
