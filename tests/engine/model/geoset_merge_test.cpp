// Merging geosets: where each lands, the turn and the reversed triangles,
// blend weights, and geosets left out for indexes that name nothing.
#include "engine/model/geoset_merge.h"

#include <gtest/gtest.h>

#include "engine/model/node_table.h"
#include "tools/model-builder/model_parts.h"

using namespace VL3D;
using namespace VL3D::Qmx;
using VL3D::ModelBuilder::SampleModel;

namespace {

// Copy the merged float arrays into Vector3 so they compare with the model's points.
Vector3 Position(const MergedVertex& v) {
  return {v.position[0], v.position[1], v.position[2]};
}
Vector3 Normal(const MergedVertex& v) {
  return {v.normal[0], v.normal[1], v.normal[2]};
}

}  // namespace

// The sample model has two geosets, each of 24 vertices and 36 indices (12 triangles). The second
// therefore starts at vertex 24 and index 36.
TEST(GeosetMerge, TwoGeosetsKeepTheirBasesTurnAndFaceOutward) {
  const ModelData model = SampleModel();
  const MergedGeometry merged = MergeGeosets(model, ObjectCount(model));
  ASSERT_EQ(merged.geosets.size(), 2u);
  EXPECT_EQ(merged.DroppedCount(), 0u);
  EXPECT_EQ(merged.vertices.size(), 48u);
  EXPECT_EQ(merged.indices.size(), 72u);
  EXPECT_EQ(merged.geosets[1].vertexBase, 24u);
  EXPECT_EQ(merged.geosets[1].indexBase, 36u);
  EXPECT_EQ(merged.geosets[1].triangleCount, 12u);

  // Positions and normals turned; indices stay relative to the geoset and
  // each triangle's three indices come in reverse order.
  const Geoset& head = model.geosets[1];
  // Positions and normals both go through TurnPoint.
  EXPECT_EQ(Position(merged.vertices[24]), TurnPoint(head.positions[0]));
  EXPECT_EQ(Normal(merged.vertices[24]), TurnPoint(head.normals[0]));
  // Texture coordinates are copied without turning.
  EXPECT_EQ(merged.vertices[25].uv[0], head.uvs[1].x);
  // The first triangle's indices 0, 1, 2 come out as 2, 1, 0.
  EXPECT_EQ(merged.indices[36], head.indices[2]);
  EXPECT_EQ(merged.indices[38], head.indices[0]);
  // Every merged triangle is clockwise seen from outside: its cross product
  // points along the turned normal.
  for (const GeosetRange& range : merged.geosets) {
    for (uint32_t t = 0; t < range.triangleCount; ++t) {
      const uint16_t* tri = &merged.indices[range.indexBase + 3 * t];
      const MergedVertex& a = merged.vertices[range.vertexBase + tri[0]];
      const Vector3 face = Vec3Cross(Position(merged.vertices[range.vertexBase + tri[1]]) - Position(a),
                                     Position(merged.vertices[range.vertexBase + tri[2]]) - Position(a));
      // (b − a) × (c − a) must point along a's normal.
      EXPECT_GT(Vec3Dot(face, Normal(a)), 0.0f) << "triangle " << t;
    }
  }
  // The box of the body stands upright: y from 0 to 20 in the engine's axes.
  EXPECT_EQ(Position(merged.vertices[1]).y, 20.0f);
}

TEST(GeosetMerge, BlendWeightsAndIndicesByGroupSize) {
  ModelData model = SampleModel();
  // Six copies of bone 1, so matrix indices 1 to 5 all name nodes.
  model.bones.resize(6, model.bones[1]);
  Geoset& g = model.geosets[0];
  ModelBuilder::SetMatrixGroups(g, {{1}, {2, 3}, {1, 2, 3}, {4, 3, 2, 1}, {5, 4, 3, 2, 1}});
  // Vertex v uses group v, which has v + 1 matrices.
  for (size_t v = 0; v < 5; ++v) g.vertexGroups[v] = static_cast<uint8_t>(v);
  const MergedGeometry merged = MergeGeosets(model, 12);
  ASSERT_EQ(merged.DroppedCount(), 0u);
  // Three weights are stored. Thirds end in 0.333334 so they add to exactly 1, and the compares
  // are exact, so the merge must produce these float values.
  struct Row {
    float w[3];
    uint8_t i[4];
  } rows[] = {{{1, 0, 0}, {1, 0, 0, 0}},
              {{0.5f, 0.5f, 0}, {2, 3, 0, 0}},
              {{0.333333f, 0.333333f, 0.333334f}, {1, 2, 3, 0}},
              {{0.25f, 0.25f, 0.25f}, {4, 3, 2, 1}},
              {{0.25f, 0.25f, 0.25f}, {5, 4, 3, 2}}};  // the fifth matrix is left out
  for (size_t v = 0; v < 5; ++v) {
    const MergedVertex& vertex = merged.vertices[v];
    for (int k = 0; k < 3; ++k) EXPECT_EQ(vertex.weights[k], rows[v].w[k]) << "group size " << v + 1;
    for (int k = 0; k < 4; ++k) EXPECT_EQ(vertex.indices[k], rows[v].i[k]) << "group size " << v + 1;
  }
}

// Each case breaks geoset 0 in one way. The merge must mark it with that problem, give it no
// triangles, and pack geoset 1 from base 0 with only its 24 vertices.
TEST(GeosetMerge, GeosetsNamingWhatDoesNotExistAreLeftOut) {
  struct Case {
    const char* what;
    void (*change)(ModelData&);
    GeosetProblem problem;
  } cases[] = {
      {"vertex group past the groups", [](ModelData& m) { m.geosets[0].vertexGroups[3] = 1; },
       GeosetProblem::kBadVertexGroup},
      {"too few vertex groups", [](ModelData& m) { m.geosets[0].vertexGroups.pop_back(); },
       GeosetProblem::kMissingVertexGroups},
      {"group sizes past the matrices", [](ModelData& m) { m.geosets[0].matrixGroupSizes = {2}; },
       GeosetProblem::kBadMatrixGroups},
      {"an empty group in use",
       [](ModelData& m) {
         // The first group has no matrices, and a vertex still uses it.
         m.geosets[0].matrixGroupSizes = {0, 1};
       },
       GeosetProblem::kBadMatrixGroups},
      {"matrix naming no node", [](ModelData& m) { m.geosets[0].matrixIndices = {10}; },
       GeosetProblem::kBadMatrix},
      {"matrix past the byte palette",
       [](ModelData& m) {
         // With 300 bones, index 256 names a real node but cannot fit a byte index.
         m.bones.resize(300, m.bones[1]);
         m.geosets[0].matrixIndices = {256};
       },
       GeosetProblem::kPaletteOverflow},
      {"index past the vertices", [](ModelData& m) { m.geosets[0].indices[4] = 24; },
       GeosetProblem::kBadIndex},
      {"material past the materials", [](ModelData& m) { m.geosets[0].materialId = 2; },
       GeosetProblem::kBadMaterial},
  };
  // Each case starts from a fresh sample so changes never add up.
  for (const auto& c : cases) {
    ModelData model = SampleModel();
    c.change(model);
    const MergedGeometry merged = MergeGeosets(model, ObjectCount(model));
    EXPECT_EQ(merged.geosets[0].problem, c.problem) << c.what;
    EXPECT_EQ(merged.geosets[0].triangleCount, 0u) << c.what;
    // The other geoset is kept, at the start of the arrays.
    EXPECT_EQ(merged.geosets[1].problem, GeosetProblem::kNone) << c.what;
    EXPECT_EQ(merged.geosets[1].vertexBase, 0u) << c.what;
    EXPECT_EQ(merged.vertices.size(), 24u) << c.what;
  }
}

// Neither an empty model nor geosets with vertices but no indices add anything to the merged
// arrays.
TEST(GeosetMerge, NothingToMergeWithoutTrianglesOrVertices) {
  ModelData model = SampleModel();
  model.geosets.clear();
  EXPECT_TRUE(MergeGeosets(model, ObjectCount(model)).vertices.empty());
  model = SampleModel();
  for (Geoset& g : model.geosets) g.indices.clear();
  const MergedGeometry merged = MergeGeosets(model, ObjectCount(model));
  EXPECT_TRUE(merged.vertices.empty());
  EXPECT_TRUE(merged.indices.empty());
}
