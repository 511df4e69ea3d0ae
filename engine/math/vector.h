// Vectors of the engine's 3D maths, laid out and combined like the D3DX
// vectors the engine was written against: plain floats, left-handed space.
#pragma once

namespace VL3D {

struct Vector2 {
  float x = 0.0f;
  float y = 0.0f;
  bool operator==(const Vector2&) const = default;
};

struct Vector3 {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  bool operator==(const Vector3&) const = default;
};

struct Vector4 {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  float w = 0.0f;
  bool operator==(const Vector4&) const = default;
};

inline Vector3 operator+(const Vector3& a, const Vector3& b) {
  return {a.x + b.x, a.y + b.y, a.z + b.z};
}
inline Vector3 operator-(const Vector3& a, const Vector3& b) {
  return {a.x - b.x, a.y - b.y, a.z - b.z};
}
inline Vector3 operator*(const Vector3& v, float s) {
  return {v.x * s, v.y * s, v.z * s};
}

inline float Vec3Dot(const Vector3& a, const Vector3& b) {
  return a.x * b.x + a.y * b.y + a.z * b.z;
}
float Vec3Length(const Vector3& v);
// a x b.
Vector3 Vec3Cross(const Vector3& a, const Vector3& b);
// The zero vector stays zero.
Vector3 Vec3Normalize(const Vector3& v);
// a + (b - a) t.
Vector3 Vec3Lerp(const Vector3& a, const Vector3& b, float t);
// The cubic Hermite spline from v1 (tangent t1) to v2 (tangent t2) at s.
Vector3 Vec3Hermite(const Vector3& v1, const Vector3& t1, const Vector3& v2, const Vector3& t2, float s);

}  // namespace VL3D
