// The small vector of the physics layer's boundary: world units (centimetres),
// y up in the engine's worlds.
#pragma once
#include <cmath>

namespace platform::physics {

struct Vec3 {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
};

inline Vec3 operator+(const Vec3& a, const Vec3& b) {
  return {a.x + b.x, a.y + b.y, a.z + b.z};
}
inline Vec3 operator-(const Vec3& a, const Vec3& b) {
  return {a.x - b.x, a.y - b.y, a.z - b.z};
}
inline Vec3 operator-(const Vec3& a) {
  return {-a.x, -a.y, -a.z};
}
inline Vec3 operator*(const Vec3& a, float s) {
  return {a.x * s, a.y * s, a.z * s};
}
inline Vec3 operator*(float s, const Vec3& a) {
  return a * s;
}
inline float Dot(const Vec3& a, const Vec3& b) {
  return a.x * b.x + a.y * b.y + a.z * b.z;
}
inline Vec3 Cross(const Vec3& a, const Vec3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline float Length(const Vec3& a) {
  return std::sqrt(Dot(a, a));
}
inline bool IsFinite(const Vec3& a) {
  return std::isfinite(a.x) && std::isfinite(a.y) && std::isfinite(a.z);
}

// The vector scaled to length 1; the zero vector (or one too short to turn
// into a direction) stays as it is.
inline Vec3 Normalized(const Vec3& a) {
  const float length = Length(a);
  return length > 1e-20f ? a * (1.0f / length) : a;
}

// A rigid placement: rows are where the x, y and z axes go (row-vector
// convention, as the engine's matrices), then the translation.
struct Pose {
  Vec3 axisX{1.0f, 0.0f, 0.0f};
  Vec3 axisY{0.0f, 1.0f, 0.0f};
  Vec3 axisZ{0.0f, 0.0f, 1.0f};
  Vec3 position;
};

// A point of the shape's own space placed by the pose.
inline Vec3 Transform(const Pose& pose, const Vec3& p) {
  return pose.axisX * p.x + pose.axisY * p.y + pose.axisZ * p.z + pose.position;
}

}  // namespace platform::physics
