// Small 3D helpers shared by the camera, the scene and the UI: rays against
// spheres, triangles and boxes, planes, and the box-corner transform.
#pragma once
#include <cstdint>

#include "engine/math/matrix.h"
#include "engine/math/vector.h"

namespace VL3D {

// a x + b y + c z + d, (a, b, c) a unit normal once normalised.
struct Plane {
  float a = 0.0f;
  float b = 0.0f;
  float c = 0.0f;
  float d = 0.0f;
};

inline float PlaneDistance(const Plane& p, const Vector3& v) {
  return p.a * v.x + p.b * v.y + p.c * v.z + p.d;
}
Plane PlaneNormalize(const Plane& p);

float FloatSqrt(float value);
// The arc cosine of value clamped to [-1, 1], so rounding never gives NaN.
float FloatAcos(float value);

// Transforms the 8 points in place.
void TransformBoxCorners(Vector3 corners[8], const Matrix& m);

// 1 when the origin is inside the sphere, or the centre lies ahead of the
// origin and closer to the ray than the radius.
int32_t RayHitsSphere(const Vector3& origin, const Vector3& direction, const Vector3& centre, float radius);
// Two-sided Moller-Trumbore. A hit writes its distance along the direction
// (in direction lengths); hits behind the origin do not count.
int32_t RayHitsTriangle(const Vector3& origin, const Vector3& direction, const Vector3& v0, const Vector3& v1,
                        const Vector3& v2, float* distance);
// A ray against an axis-aligned box, tested as its 12 triangles.
int32_t RayHitsBox(const Vector3& origin, const Vector3& direction, const Vector3& minimum,
                   const Vector3& maximum, float* distance);

}  // namespace VL3D
