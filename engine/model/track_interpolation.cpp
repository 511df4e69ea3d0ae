/*
 * Evaluates a track at a frame. InterpolateTrack checks the track, finds the keys around the frame
 * by binary search, and decides from the sequence bounds whether one key or a blend applies. It
 * then hands the pair of keys and a fraction t to Blend, which picks the formula by interpolation
 * type and value kind and writes the components to out.
 */
#include "engine/model/track_interpolation.h"

#include <algorithm>

#include "engine/math/quaternion.h"

namespace VL3D::Qmx {
namespace {

Vector3 Vec(const float* f) {
  return {f[0], f[1], f[2]};
}
Quaternion Quat(const float* f) {
  return {f[0], f[1], f[2], f[3]};
}

void Store(const Vector3& v, float* out) {
  out[0] = v.x, out[1] = v.y, out[2] = v.z;
}
void Store(const Quaternion& q, float* out) {
  out[0] = q.x, out[1] = q.y, out[2] = q.z, out[3] = q.w;
}

// Called with left == right and t = 0 to read a single key.
bool Blend(const Track& track, uint32_t left, uint32_t right, float t, float* out) {
  const uint32_t n = KindComponents(track.kind);
  const float* a = track.Value(left);
  const float* b = track.Value(right);
  if (track.interpolation == kInterpolationNone) {
    std::copy(a, a + n, out);
    return true;
  }
  // Checked before the kind switch, so an unknown interpolation gives no value even for scalars,
  // and out is untouched.
  if (track.interpolation > kInterpolationBezier) return false;
  switch (track.kind) {
    case ValueKind::kScalar:
      out[0] = a[0] + (b[0] - a[0]) * t;
      return true;
    case ValueKind::kVector3:
      if (track.interpolation == kInterpolationHermite) {
        // The spline leaves L along L's out-tangent and reaches R along R's in-tangent.
        Store(Vec3Hermite(Vec(a), Vec(track.OutTangent(left)), Vec(b), Vec(track.InTangent(right)), t), out);
      } else {
        Store(Vec3Lerp(Vec(a), Vec(b), t), out);
      }
      return true;
    case ValueKind::kQuaternion:
      if (track.interpolation == kInterpolationHermite) {
        Store(
            QuaternionSquad(Quat(a), Quat(track.OutTangent(left)), Quat(track.InTangent(right)), Quat(b), t),
            out);
      } else {
        Store(QuaternionSlerp(Quat(a), Quat(b), t), out);
      }
      return true;
    case ValueKind::kUnknown:
      break;
  }
  return false;
}

}  // namespace

bool InterpolateTrack(const Track& track, uint32_t frame, uint32_t start, uint32_t end, float* out) {
  const uint32_t count = track.KeyCount();
  // Rejects empty tracks, unknown kinds and value arrays shorter than count keys, so Value() below
  // stays inside the array.
  if (count == 0 || KindComponents(track.kind) == 0 ||
      track.values.size() < size_t{count} * track.KeyStride()) {
    return false;
  }
  const auto& frames = track.frames;
  // R: the first key at or after the frame; L: the last key at or before it.
  const uint32_t right = std::min<uint32_t>(
      uint32_t(std::lower_bound(frames.begin(), frames.end(), frame) - frames.begin()), count - 1);
  const uint32_t afterFrame =
      uint32_t(std::upper_bound(frames.begin(), frames.end(), frame) - frames.begin());
  const uint32_t left = afterFrame == 0 ? 0 : afterFrame - 1;
  const uint32_t l = frames[left];
  const uint32_t r = frames[right];

  // For sequence [100, 200] with keys at 50 and 200, frame 150 has L below start and R on end, so
  // it gives the value of the key at 200.
  if (l < start) {
    if (r != end) return false;
    return Blend(track, right, right, 0.0f, out);
  }
  // For sequence [100, 200] with keys at 100 and 300, frame 150 gives the value of the key at 100.
  if (r > end) {
    if (l != start) return false;
    return Blend(track, left, left, 0.0f, out);
  }
  // Keys out of order in a file only bend the curve: t stays in [0, 1].
  const float t = r <= l ? 0.0f : std::clamp((float(frame) - float(l)) / (float(r) - float(l)), 0.0f, 1.0f);
  return Blend(track, left, right, t, out);
}

}  // namespace VL3D::Qmx
