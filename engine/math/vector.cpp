/*
 * Implements the vector operations that need more than one expression: length, cross product,
 * normalisation with a zero guard, linear interpolation and cubic Hermite interpolation.
 */
#include "engine/math/vector.h"

#include <cmath>

namespace VL3D {

float Vec3Length(const Vector3& v) {
  return std::sqrt(Vec3Dot(v, v));
}

Vector3 Vec3Cross(const Vector3& a, const Vector3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

Vector3 Vec3Normalize(const Vector3& v) {
  const float length = Vec3Length(v);
  // A zero length returns the zero vector rather than dividing by zero.
  if (length == 0.0f) return {};
  return v * (1.0f / length);
}

Vector3 Vec3Lerp(const Vector3& a, const Vector3& b, float t) {
  return a + (b - a) * t;
}

Vector3 Vec3Hermite(const Vector3& v1, const Vector3& t1, const Vector3& v2, const Vector3& t2, float s) {
  const float s2 = s * s;
  const float s3 = s2 * s;
  // At s = 0 only h1 is 1, giving v1; at s = 1 only h3 is 1, giving v2.
  const float h1 = 2.0f * s3 - 3.0f * s2 + 1.0f;
  const float h2 = s3 - 2.0f * s2 + s;
  const float h3 = -2.0f * s3 + 3.0f * s2;
  const float h4 = s3 - s2;
  return v1 * h1 + t1 * h2 + v2 * h3 + t2 * h4;
}

}  // namespace VL3D
