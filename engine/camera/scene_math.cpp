/*
 * Geometry helpers for planes and rays. RayHitsBox builds the box's eight corners and runs
 * RayHitsTriangle on its twelve triangles, keeping the nearest distance.
 */
#include "engine/camera/scene_math.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace VL3D {

Plane PlaneNormalize(const Plane& p) {
  const float length = std::sqrt(p.a * p.a + p.b * p.b + p.c * p.c);
  // A zero normal is returned as it is, avoiding a division by zero.
  if (length == 0.0f) return p;
  return {p.a / length, p.b / length, p.c / length, p.d / length};
}

float FloatSqrt(float value) {
  return std::sqrt(value);
}

float FloatAcos(float value) {
  return std::acos(std::clamp(value, -1.0f, 1.0f));
}

void TransformBoxCorners(Vector3 corners[8], const Matrix& m) {
  for (int i = 0; i < 8; ++i) Vec3TransformInPlace(corners[i], m);
}

int32_t RayHitsSphere(const Vector3& origin, const Vector3& direction, const Vector3& centre, float radius) {
  const Vector3 toCentre = centre - origin;
  const float r2 = radius * radius;
  // An origin inside the sphere, or on its surface, hits whatever the direction.
  if (Vec3Dot(toCentre, toCentre) <= r2) return 1;
  const float along = Vec3Dot(toCentre, direction);
  // With the origin outside, a centre behind it cannot be hit.
  if (along < 0.0f) return 0;
  const float dd = Vec3Dot(direction, direction);
  if (dd == 0.0f) return 0;
  // This is the squared distance from the centre to the ray line. Dividing by dd means the
  // direction need not be unit length.
  const float distance2 = Vec3Dot(toCentre, toCentre) - along * along / dd;
  return distance2 < r2 ? 1 : 0;
}

int32_t RayHitsTriangle(const Vector3& origin, const Vector3& direction, const Vector3& v0, const Vector3& v1,
                        const Vector3& v2, float* distance) {
  const Vector3 e1 = v1 - v0;
  const Vector3 e2 = v2 - v0;
  const Vector3 p = Vec3Cross(direction, e2);
  float det = Vec3Dot(e1, p);
  Vector3 offset = origin - v0;
  // Flipping both the determinant and the offset makes the test two-sided: back faces hit too.
  if (det < 0.0f) {
    det = -det;
    offset = v0 - origin;
  }
  // A determinant near 0 means the ray runs parallel to the triangle's plane.
  if (det < 1e-7f) return 0;
  const float u = Vec3Dot(offset, p);
  // u and v are not yet divided by det. Comparing them with det checks the barycentric ranges
  // without a division.
  if (u < 0.0f || u > det) return 0;
  const Vector3 q = Vec3Cross(offset, e1);
  const float v = Vec3Dot(direction, q);
  if (v < 0.0f || u + v > det) return 0;
  // The offset was flipped with the determinant, so t keeps its sign: a
  // triangle behind the origin is no hit.
  const float t = Vec3Dot(e2, q) / det;
  if (!(t >= 0.0f)) return 0;
  if (distance != nullptr) *distance = t;
  return 1;
}

int32_t RayHitsBox(const Vector3& origin, const Vector3& direction, const Vector3& lo, const Vector3& hi,
                   float* distance) {
  Vector3 c[8];
  // The index bits choose hi per axis: bit 0 for x, bit 1 for y, bit 2 for z. So corner 5 is
  // (hi.x, lo.y, hi.z).
  for (int i = 0; i < 8; ++i) c[i] = {(i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z};
  // Each face lists its corners in loop order and is split along the diagonal f[0]-f[2] into two
  // triangles.
  static constexpr int kFaces[6][4] = {{0, 1, 3, 2}, {4, 5, 7, 6}, {0, 1, 5, 4},
                                       {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 3, 7, 5}};
  int32_t hit = 0;
  float nearest = 0.0f;
  for (const auto& f : kFaces) {
    for (const auto& tri : {std::array<int, 3>{f[0], f[1], f[2]}, std::array<int, 3>{f[0], f[2], f[3]}}) {
      float t = 0.0f;
      // The nearest hit over all twelve triangles wins. An origin inside the box still hits the
      // face ahead of it.
      if (RayHitsTriangle(origin, direction, c[tri[0]], c[tri[1]], c[tri[2]], &t) && (!hit || t < nearest)) {
        nearest = t;
        hit = 1;
      }
    }
  }
  if (hit && distance != nullptr) *distance = nearest;
  return hit;
}

}  // namespace VL3D
