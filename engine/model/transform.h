// The local transform of a node for one action: which of rotation, scaling
// and translation the tracks gave, and their values. Model instances keep
// one per node and action, blend two of them while actions cross-fade, and
// turn the result into a matrix.
#pragma once
#include <cstdint>

#include "engine/math/matrix.h"

namespace VL3D::Qmx {

inline constexpr uint32_t kTransformRotation = 1u << 0;
inline constexpr uint32_t kTransformScaling = 1u << 1;
inline constexpr uint32_t kTransformTranslation = 1u << 24;

struct TransformRecord {
  uint32_t flags = 0;
  Quaternion rotation;
  Vector3 translation;
  Vector3 scaling{1.0f, 1.0f, 1.0f};
};

// Blends a toward b by factor: a part present in either is blended, a
// missing one taken as the identity (no turn, no move, scale 1); rotations by
// Slerp, translation and scaling linearly. The flags are the union.
TransformRecord BlendTransforms(const TransformRecord& a, const TransformRecord& b, float factor);

// The identity for a record without flags; otherwise scaling (when
// present), then rotation, then translation.
Matrix TransformToMatrix(const TransformRecord& record);

}  // namespace VL3D::Qmx
