/*
 * Implements the quaternion maths that rotations and animation use: composition, conversion from
 * rotation rows, normalisation, inversion, logarithm and exponential, slerp and squad.
 * QuaternionSquadSetup builds its control points from Inverse, Multiply, Ln and Exp, and
 * QuaternionSquad then blends with three nested Slerp calls. Zero-length inputs to Normalize and
 * Inverse come back as the zero quaternion instead of dividing by zero.
 */
#include "engine/math/quaternion.h"

#include <cmath>

namespace VL3D {
namespace {

Quaternion Scale(const Quaternion& q, float s) {
  return {q.x * s, q.y * s, q.z * s, q.w * s};
}
Quaternion Add(const Quaternion& a, const Quaternion& b) {
  return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w};
}
Quaternion Negate(const Quaternion& q) {
  return Scale(q, -1.0f);
}

}  // namespace

Quaternion QuaternionMultiply(const Quaternion& a, const Quaternion& b) {
  // Hamilton product b * a.
  return {b.w * a.x + b.x * a.w + b.y * a.z - b.z * a.y, b.w * a.y - b.x * a.z + b.y * a.w + b.z * a.x,
          b.w * a.z + b.x * a.y - b.y * a.x + b.z * a.w, b.w * a.w - b.x * a.x - b.y * a.y - b.z * a.z};
}

Quaternion QuaternionFromRotationRows(const Vector3 rows[3]) {
  float r[3][3];
  for (int i = 0; i < 3; ++i) {
    r[i][0] = rows[i].x;
    r[i][1] = rows[i].y;
    r[i][2] = rows[i].z;
  }
  Quaternion q;
  // A positive trace means w is the largest component, so s = 4w stays well away from zero; for
  // the identity rows the trace is 3, s = sqrt(4) * 2 = 4 and q = (0, 0, 0, 1).
  const float trace = r[0][0] + r[1][1] + r[2][2];
  if (trace > 0.0f) {
    const float s = std::sqrt(trace + 1.0f) * 2.0f;
    q = {(r[1][2] - r[2][1]) / s, (r[2][0] - r[0][2]) / s, (r[0][1] - r[1][0]) / s, 0.25f * s};
  } else if (r[0][0] > r[1][1] && r[0][0] > r[2][2]) {
    const float s = std::sqrt(1.0f + r[0][0] - r[1][1] - r[2][2]) * 2.0f;
    q = {0.25f * s, (r[0][1] + r[1][0]) / s, (r[2][0] + r[0][2]) / s, (r[1][2] - r[2][1]) / s};
  } else if (r[1][1] > r[2][2]) {
    const float s = std::sqrt(1.0f + r[1][1] - r[0][0] - r[2][2]) * 2.0f;
    q = {(r[0][1] + r[1][0]) / s, 0.25f * s, (r[1][2] + r[2][1]) / s, (r[2][0] - r[0][2]) / s};
  } else {
    const float s = std::sqrt(1.0f + r[2][2] - r[0][0] - r[1][1]) * 2.0f;
    q = {(r[2][0] + r[0][2]) / s, (r[1][2] + r[2][1]) / s, 0.25f * s, (r[0][1] - r[1][0]) / s};
  }
  return q;
}

Quaternion QuaternionNormalize(const Quaternion& q) {
  const float length = std::sqrt(QuaternionDot(q, q));
  // Returning zero avoids dividing by a zero length, which would give NaN components.
  if (length == 0.0f) return {0.0f, 0.0f, 0.0f, 0.0f};
  return Scale(q, 1.0f / length);
}

Quaternion QuaternionInverse(const Quaternion& q) {
  const float norm = QuaternionDot(q, q);
  if (norm == 0.0f) return {0.0f, 0.0f, 0.0f, 0.0f};
  // For a unit quaternion the norm is 1, so this is just the conjugate.
  return {-q.x / norm, -q.y / norm, -q.z / norm, q.w / norm};
}

Quaternion QuaternionLn(const Quaternion& q) {
  // Clamping keeps acos defined when rounding pushes w just past 1 or -1, for example 1.0000001.
  const float w = q.w > 1.0f ? 1.0f : (q.w < -1.0f ? -1.0f : q.w);
  const float angle = std::acos(w);
  const float s = std::sin(angle);
  // At angle 0 (w = 1) the sine is zero; k = 1 avoids 0/0 and passes the vector part through
  // unchanged.
  const float k = s == 0.0f ? 1.0f : angle / s;
  return {q.x * k, q.y * k, q.z * k, 0.0f};
}

Quaternion QuaternionExp(const Quaternion& q) {
  const float angle = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z);
  // A zero vector gives k = 1 and cos(0) = 1, so Exp of zero is the identity (0, 0, 0, 1).
  const float k = angle == 0.0f ? 1.0f : std::sin(angle) / angle;
  return {q.x * k, q.y * k, q.z * k, std::cos(angle)};
}

Quaternion QuaternionRotationAxis(const Vector3& axis, float angle) {
  // Quaternions use half the angle: pi about (0, 1, 0) gives about (0, 1, 0, 0).
  const Vector3 n = Vec3Normalize(axis) * std::sin(angle * 0.5f);
  return {n.x, n.y, n.z, std::cos(angle * 0.5f)};
}

Quaternion QuaternionSlerp(const Quaternion& a, const Quaternion& b, float t) {
  float cosine = QuaternionDot(a, b);
  float sign = 1.0f;
  // Flipping the cosine here and the sign of b's weight below is the same as negating b, which
  // keeps the path on the shorter arc.
  if (cosine < 0.0f) {
    cosine = -cosine;
    sign = -1.0f;
  }
  float wa = 1.0f - t;
  float wb = t;
  // Nearly equal rotations: the sine below vanishes, so blend linearly.
  if (1.0f - cosine > 1e-6f) {
    const float angle = std::acos(cosine);
    const float s = std::sin(angle);
    wa = std::sin((1.0f - t) * angle) / s;
    wb = std::sin(t * angle) / s;
  }
  return Add(Scale(a, wa), Scale(b, wb * sign));
}

Quaternion QuaternionSquad(const Quaternion& q1, const Quaternion& a, const Quaternion& b,
                           const Quaternion& q2, float t) {
  // The outer weight 2t(1 - t) is 0 at t = 0 and t = 1, so the curve passes exactly through q1 and
  // q2.
  return QuaternionSlerp(QuaternionSlerp(q1, q2, t), QuaternionSlerp(a, b, t), 2.0f * t * (1.0f - t));
}

void QuaternionSquadSetup(Quaternion& outA, Quaternion& outB, Quaternion& outC, const Quaternion& q0,
                          const Quaternion& q1, const Quaternion& q2, const Quaternion& q3) {
  // Bring every neighbour onto the hemisphere of the one before it.
  const Quaternion p0 = QuaternionDot(q0, q1) < 0.0f ? Negate(q0) : q0;
  const Quaternion p2 = QuaternionDot(q1, q2) < 0.0f ? Negate(q2) : q2;
  // q3 is compared with the already flipped p2, so every neighbour lines up with its predecessor
  // along the chain.
  const Quaternion p3 = QuaternionDot(p2, q3) < 0.0f ? Negate(q3) : q3;
  // s_i = q_i exp(-(ln(q_i^-1 q_{i+1}) + ln(q_i^-1 q_{i-1})) / 4), Hamilton products.
  auto inner = [](const Quaternion& prev, const Quaternion& q, const Quaternion& next) {
    const Quaternion inverse = QuaternionInverse(q);
    // The arguments appear swapped relative to the formula because QuaternionMultiply(a, b) yields
    // the Hamilton product b * a.
    const Quaternion toNext = QuaternionLn(QuaternionMultiply(next, inverse));
    const Quaternion toPrev = QuaternionLn(QuaternionMultiply(prev, inverse));
    return QuaternionMultiply(QuaternionExp(Scale(Add(toNext, toPrev), -0.25f)), q);
  };
  outA = inner(p0, q1, p2);
  outB = inner(q1, p2, p3);
  // outC hands back the flipped q2 so that Squad ends on the same hemisphere the control points
  // were built for.
  outC = p2;
}

}  // namespace VL3D
