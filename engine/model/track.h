// Animation tracks: a tag, an interpolation type, an optional global
// sequence and keys of a frame and a value (plus an in- and an out-tangent
// for Hermite and Bezier). The value kind, and so the key size, follows from
// the tag.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/model/tags.h"

namespace VL3D::Qmx {

enum class ValueKind : uint8_t { kUnknown, kScalar, kVector3, kQuaternion };

enum Interpolation : uint32_t {
  kInterpolationNone = 0,
  kInterpolationLinear = 1,
  kInterpolationHermite = 2,
  kInterpolationBezier = 3,
};

ValueKind TrackValueKind(uint32_t tag);
// Floats in one value of the kind: 1, 3 or 4 (0 for kUnknown).
uint32_t KindComponents(ValueKind kind);
inline bool HasTangents(uint32_t interpolation) {
  return interpolation == kInterpolationHermite || interpolation == kInterpolationBezier;
}
// Bytes of one key: the frame word and one value, or three with tangents.
uint32_t TrackKeySize(ValueKind kind, uint32_t interpolation);

struct Track {
  uint32_t tag = 0;
  ValueKind kind = ValueKind::kUnknown;
  uint32_t interpolation = kInterpolationNone;
  int32_t globalSequence = -1;
  uint32_t keySize = 0;
  std::vector<uint32_t> frames;
  // Per key: the value, then with tangents the in-tangent and the out-tangent.
  std::vector<float> values;

  uint32_t KeyCount() const { return static_cast<uint32_t>(frames.size()); }
  // Floats per key in values.
  uint32_t KeyStride() const { return KindComponents(kind) * (HasTangents(interpolation) ? 3 : 1); }
  const float* Value(uint32_t key) const { return values.data() + size_t{key} * KeyStride(); }
  const float* InTangent(uint32_t key) const { return Value(key) + KindComponents(kind); }
  const float* OutTangent(uint32_t key) const { return Value(key) + 2 * KindComponents(kind); }
  bool operator==(const Track&) const = default;
};

using TrackList = std::vector<Track>;

// The first track of the list with the tag; null when none.
const Track* FindTrack(const TrackList& tracks, uint32_t tag);

}  // namespace VL3D::Qmx
