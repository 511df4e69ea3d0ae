// All geosets of a model merged into one vertex array of the fixed-function
// blended format and one array of 16-bit indices, after checking every index
// the file gives: a geoset that names a vertex, matrix group, matrix or
// material that does not exist is left out (it keeps its place, with no
// vertices and no triangles) and the reason is kept.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/model/records.h"

namespace VL3D::Qmx {

// Position with three blend weights and four byte-sized blend indices,
// normal, one texture-coordinate set.
inline constexpr uint32_t kMergedVertexFvf = 0x111C;
inline constexpr uint32_t kMergedVertexStride = 48;
// Blend indices are bytes, so the palette holds 256 matrices.
inline constexpr uint32_t kMaxPaletteIndex = 255;

struct MergedVertex {
  float position[3];  // turned to the engine's axes
  float weights[3];
  uint8_t indices[4];  // index 0 in the lowest byte
  float normal[3];     // turned like the position
  float uv[2];
};
static_assert(sizeof(MergedVertex) == kMergedVertexStride);
static_assert(offsetof(MergedVertex, weights) == 12 && offsetof(MergedVertex, indices) == 24 &&
              offsetof(MergedVertex, normal) == 28 && offsetof(MergedVertex, uv) == 40);

enum class GeosetProblem : uint8_t {
  kNone,
  kMissingVertexGroups,  // fewer group bytes than vertices
  kBadVertexGroup,       // a vertex names a matrix group that does not exist
  kBadMatrixGroups,      // the groups' sizes run past the matrix list, or a used group is empty
  kBadMatrix,            // a matrix names no node of the model
  kPaletteOverflow,      // a matrix index past 255 would alias in the byte-sized palette
  kBadIndex,             // a triangle names a vertex the geoset does not have
  kBadMaterial,          // the material id names no material
};

// Where a geoset lies in the merged arrays.
struct GeosetRange {
  uint32_t vertexBase = 0;
  uint32_t vertexCount = 0;
  uint32_t indexBase = 0;
  uint32_t triangleCount = 0;
  GeosetProblem problem = GeosetProblem::kNone;
};

struct MergedGeometry {
  std::vector<MergedVertex> vertices;
  std::vector<uint16_t> indices;     // relative to each geoset's vertex base
  std::vector<GeosetRange> geosets;  // one per geoset, in file order
  uint32_t DroppedCount() const;
};

// The blend weights of a vertex in a matrix group of the size: 1 -> (1,0,0),
// 2 -> (0.5,0.5,0), 3 -> thirds, 4 or more -> (0.25,0.25,0.25) with the
// fourth implied.
void BlendWeights(uint32_t groupSize, float weights[3]);

// nodeCount: the number of objects (matrix indices must be below it).
MergedGeometry MergeGeosets(const ModelData& model, uint32_t nodeCount);

}  // namespace VL3D::Qmx
