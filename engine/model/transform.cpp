/*
 * Blends two node transform records and turns one into a matrix; blending first fills each absent
 * part with its identity value, so a part present on only one side fades toward or away from
 * neutral.
 */
#include "engine/model/transform.h"

namespace VL3D::Qmx {
namespace {

// A copy of r whose unflagged parts are reset to no turn, no move and scale 1, whatever values
// they held.
TransformRecord WithIdentityParts(const TransformRecord& r) {
  TransformRecord out = r;
  if (!(r.flags & kTransformRotation)) out.rotation = Quaternion{};
  if (!(r.flags & kTransformTranslation)) out.translation = Vector3{};
  if (!(r.flags & kTransformScaling)) out.scaling = Vector3{1.0f, 1.0f, 1.0f};
  return out;
}

}  // namespace

TransformRecord BlendTransforms(const TransformRecord& a, const TransformRecord& b, float factor) {
  const TransformRecord from = WithIdentityParts(a);
  const TransformRecord to = WithIdentityParts(b);
  TransformRecord out;
  // Each part flagged in either input is blended; a part flagged in neither keeps the
  // default-constructed value.
  out.flags = a.flags | b.flags;
  if (out.flags & kTransformRotation) out.rotation = QuaternionSlerp(from.rotation, to.rotation, factor);
  if (out.flags & kTransformTranslation) out.translation = Vec3Lerp(from.translation, to.translation, factor);
  if (out.flags & kTransformScaling) out.scaling = Vec3Lerp(from.scaling, to.scaling, factor);
  return out;
}

Matrix TransformToMatrix(const TransformRecord& r) {
  if (r.flags == 0) return Matrix{};
  // Null scaling lets MatrixTransformation skip scaling.
  const Vector3* scaling = (r.flags & kTransformScaling) ? &r.scaling : nullptr;
  return MatrixTransformation(nullptr, nullptr, scaling, nullptr, &r.rotation, &r.translation);
}

}  // namespace VL3D::Qmx
