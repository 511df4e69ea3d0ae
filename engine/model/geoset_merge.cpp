/*
 * Packs the usable geosets of a model into one vertex list and one index list. In the first pass
 * each geoset is checked, and the sizes of those without a problem are summed. The second pass
 * writes their vertices and reversed triangles, rerunning the check to rebuild the matrix groups
 * it fills. Every geoset keeps a range with its problem, and a dropped one records the bases where
 * the next usable one starts.
 */
#include "engine/model/geoset_merge.h"

namespace VL3D::Qmx {
namespace {

struct MatrixGroup {
  uint32_t first = 0;  // offset into the matrix indices
  uint32_t size = 0;
};

// Checks run in order and the first failure is returned. Groups are filled on the way, each offset
// being the sum of the sizes before it: sizes {1, 3} give offsets 0 and 1 and need 4 matrix
// indices.
GeosetProblem CheckGeoset(const Geoset& g, size_t materialCount, uint32_t nodeCount,
                          std::vector<MatrixGroup>& groups) {
  const size_t vertexCount = g.positions.size();
  if (g.materialId >= materialCount) return GeosetProblem::kBadMaterial;
  if (g.vertexGroups.size() < vertexCount) return GeosetProblem::kMissingVertexGroups;
  groups.clear();
  uint64_t offset = 0;
  for (uint32_t size : g.matrixGroupSizes) {
    groups.push_back({static_cast<uint32_t>(offset), size});
    offset += size;
  }
  if (offset > g.matrixIndices.size()) return GeosetProblem::kBadMatrixGroups;
  for (size_t v = 0; v < vertexCount; ++v) {
    const uint8_t group = g.vertexGroups[v];
    if (group >= groups.size()) return GeosetProblem::kBadVertexGroup;
    if (groups[group].size == 0) return GeosetProblem::kBadMatrixGroups;
  }
  for (const MatrixGroup& group : groups) {
    // Only the first four indices of a group are checked, the same four that WriteVertex writes.
    for (uint32_t i = 0; i < group.size && i < 4; ++i) {
      const uint32_t matrix = g.matrixIndices[group.first + i];
      if (matrix >= nodeCount) return GeosetProblem::kBadMatrix;
      if (matrix > kMaxPaletteIndex) return GeosetProblem::kPaletteOverflow;
    }
  }
  for (uint16_t index : g.indices) {
    if (index >= vertexCount) return GeosetProblem::kBadIndex;
  }
  return GeosetProblem::kNone;
}

void WriteVertex(const Geoset& g, size_t v, const std::vector<MatrixGroup>& groups, MergedVertex& out) {
  const Vector3 p = TurnPoint(g.positions[v]);
  const Vector3 n = v < g.normals.size() ? TurnPoint(g.normals[v]) : Vector3{};
  const Vector2 uv = v < g.uvs.size() ? g.uvs[v] : Vector2{};
  out = MergedVertex{{p.x, p.y, p.z}, {}, {}, {n.x, n.y, n.z}, {uv.x, uv.y}};
  const MatrixGroup& group = groups[g.vertexGroups[v]];
  BlendWeights(group.size, out.weights);
  for (uint32_t i = 0; i < group.size && i < 4; ++i) {
    out.indices[i] = static_cast<uint8_t>(g.matrixIndices[group.first + i]);
  }
}

}  // namespace

uint32_t MergedGeometry::DroppedCount() const {
  uint32_t n = 0;
  for (const GeosetRange& range : geosets) n += range.problem != GeosetProblem::kNone;
  return n;
}

// Spreads weight evenly over up to three matrices; a group of four or more gets 0.25 on each of
// the three.
void BlendWeights(uint32_t groupSize, float weights[3]) {
  switch (groupSize) {
    case 1:
      weights[0] = 1.0f, weights[1] = 0.0f, weights[2] = 0.0f;
      break;
    case 2:
      weights[0] = 0.5f, weights[1] = 0.5f, weights[2] = 0.0f;
      break;
    case 3:
      weights[0] = 0.333333f, weights[1] = 0.333333f, weights[2] = 0.333334f;
      break;
    default:
      weights[0] = 0.25f, weights[1] = 0.25f, weights[2] = 0.25f;
      break;
  }
}

// When the usable geosets lack either vertices or triangles, the result has its problems filled in
// but no vertices, indices or bases.
MergedGeometry MergeGeosets(const ModelData& model, uint32_t nodeCount) {
  MergedGeometry merged;
  merged.geosets.resize(model.geosets.size());
  std::vector<MatrixGroup> groups;
  std::vector<bool> usable(model.geosets.size());
  size_t vertexTotal = 0;
  size_t indexTotal = 0;
  for (size_t i = 0; i < model.geosets.size(); ++i) {
    const Geoset& g = model.geosets[i];
    merged.geosets[i].problem = CheckGeoset(g, model.materials.size(), nodeCount, groups);
    usable[i] = merged.geosets[i].problem == GeosetProblem::kNone;
    if (!usable[i]) continue;
    vertexTotal += g.positions.size();
    indexTotal += g.indices.size();
  }
  // Nothing to draw unless there are both vertices and triangles.
  if (vertexTotal == 0 || indexTotal == 0) return merged;
  merged.vertices.resize(vertexTotal);
  merged.indices.reserve(indexTotal);
  uint32_t vertexBase = 0;
  for (size_t i = 0; i < model.geosets.size(); ++i) {
    GeosetRange& range = merged.geosets[i];
    // Bases are set before the usable check, so a dropped geoset records where the next one
    // starts.
    range.vertexBase = vertexBase;
    range.indexBase = static_cast<uint32_t>(merged.indices.size());
    if (!usable[i]) continue;
    const Geoset& g = model.geosets[i];
    // Rebuilds groups for this geoset; its result is already known to be kNone.
    CheckGeoset(g, model.materials.size(), nodeCount, groups);
    for (size_t v = 0; v < g.positions.size(); ++v)
      WriteVertex(g, v, groups, merged.vertices[vertexBase + v]);
    // The turn is a mirroring: each triangle's order is reversed to keep its front.
    for (size_t t = 0; t + 2 < g.indices.size(); t += 3) {
      merged.indices.push_back(g.indices[t + 2]);
      merged.indices.push_back(g.indices[t + 1]);
      merged.indices.push_back(g.indices[t]);
    }
    range.vertexCount = static_cast<uint32_t>(g.positions.size());
    range.triangleCount = g.TriangleCount();
    vertexBase += range.vertexCount;
  }
  return merged;
}

}  // namespace VL3D::Qmx
