// Quaternions with the D3DX conventions: (x, y, z) the vector part, w the
// scalar part, and QuaternionMultiply(a, b) the rotation a followed by b
// (the Hamilton product b * a), so it composes like row-vector matrices.
#pragma once
#include "engine/math/vector.h"

namespace VL3D {

struct Quaternion {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  float w = 1.0f;
  bool operator==(const Quaternion&) const = default;
};

inline float QuaternionDot(const Quaternion& a, const Quaternion& b) {
  return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
}
// The rotation a followed by the rotation b.
Quaternion QuaternionMultiply(const Quaternion& a, const Quaternion& b);
// The zero quaternion stays zero.
Quaternion QuaternionNormalize(const Quaternion& q);
// Conjugate over the squared length; the zero quaternion stays zero.
Quaternion QuaternionInverse(const Quaternion& q);
// Logarithm of a unit quaternion (w of the result 0) and its inverse.
Quaternion QuaternionLn(const Quaternion& q);
Quaternion QuaternionExp(const Quaternion& q);
// The quaternion of a rotation matrix given by its rows (row-vector
// convention); not normalised.
Quaternion QuaternionFromRotationRows(const Vector3 rows[3]);
// A rotation of angle radians about axis (normalised here).
Quaternion QuaternionRotationAxis(const Vector3& axis, float angle);

// Spherical interpolation along the shorter arc: when a and b lie on
// opposite hemispheres b is negated first.
Quaternion QuaternionSlerp(const Quaternion& a, const Quaternion& b, float t);
// Spherical quadrangle interpolation from q1 to q2 with the inner control
// points a and b: Slerp(Slerp(q1, q2, t), Slerp(a, b, t), 2t(1 - t)).
Quaternion QuaternionSquad(const Quaternion& q1, const Quaternion& a, const Quaternion& b,
                           const Quaternion& q2, float t);
// The inner control points for a Squad from q1 to q2 with neighbours q0 and
// q3; outC receives q2 on q1's hemisphere, the end point to pass to Squad.
void QuaternionSquadSetup(Quaternion& outA, Quaternion& outB, Quaternion& outC, const Quaternion& q0,
                          const Quaternion& q1, const Quaternion& q2, const Quaternion& q3);

}  // namespace VL3D
