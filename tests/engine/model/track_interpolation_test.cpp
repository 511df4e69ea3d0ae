// Track values at frames: the fit of the keys to the sequence, each
// interpolation of each value kind, and which tangents a segment uses.
#include "engine/model/track_interpolation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "engine/math/quaternion.h"
#include "tools/model-builder/model_parts.h"

using namespace VL3D;
using namespace VL3D::Qmx;
using VL3D::ModelBuilder::MakeTrack;

namespace {

std::optional<float> Scalar(const Track& track, uint32_t frame, uint32_t start, uint32_t end) {
  float value = -1.0f;
  if (!InterpolateTrack(track, frame, start, end, &value)) return std::nullopt;
  return value;
}

Quaternion AboutZ(float degrees) {
  return QuaternionRotationAxis({0, 0, 1}, degrees * 3.14159265f / 180.0f);
}

}  // namespace

TEST(TrackInterpolation, KeysAreFittedToTheSequence) {
  // Keys at 0, 100, 200 and 300 with values 0, 10, 20, 30.
  const Track track = MakeTrack(kTagKMTA, kInterpolationLinear, {0, 100, 200, 300}, {0, 10, 20, 30});
  struct Case {
    uint32_t frame, start, end;
    std::optional<float> value;
  } cases[] = {
      {150, 100, 200, 15.0f},        // L = start, R <= end: halfway
      {50, 100, 200, std::nullopt},  // L < start, R is not the end
      {100, 100, 200, 10.0f},        // on a key
      {200, 100, 200, 20.0f},
      {250, 100, 200, std::nullopt},  // L > start, R > end
      {150, 100, 180, 10.0f},         // L = start, R > end: L's value
      {150, 120, 200, 20.0f},         // L < start, R = end: R's value
      {250, 150, 300, 25.0f},         // L > start, R <= end
      {400, 0, 500, 30.0f},           // after the last key
      {0, 0, 50, 0.0f},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Scalar(track, c.frame, c.start, c.end), c.value)
        << c.frame << " in " << c.start << "-" << c.end;
  }
  Track stepped = track;
  stepped.interpolation = kInterpolationNone;
  EXPECT_EQ(Scalar(stepped, 199, 100, 300), 10.0f);
  Track unknown = track;
  unknown.interpolation = 4;
  EXPECT_EQ(Scalar(unknown, 150, 100, 200), std::nullopt);
  EXPECT_EQ(Scalar(MakeTrack(kTagKMTA, 1, {}, {}), 0, 0, 0), std::nullopt);
  // Scalars with tangents blend linearly, tangents aside.
  EXPECT_EQ(Scalar(MakeTrack(kTagKMTA, kInterpolationHermite, {0, 10}, {0, 5, 5, 10, -5, -5}), 5, 0, 10),
            5.0f);
}

TEST(TrackInterpolation, VectorsUseHermiteWithTheOutAndInTangents) {
  // Key 0: value 0, in-tangent (9, 9, 9), out-tangent (1, 0, 0).
  // Key 10: value (1, 0, 0), in-tangent (0, 1, 0), out-tangent (7, 7, 7).
  const std::vector<float> keys = {0, 0, 0, 9, 9, 9, 1, 0, 0, 1, 0, 0, 0, 1, 0, 7, 7, 7};
  float out[3];
  ASSERT_TRUE(InterpolateTrack(MakeTrack(kTagKGTR, kInterpolationHermite, {0, 10}, keys), 5, 0, 10, out));
  // s = 0.5: 0.5 v1 + 0.125 out(L) + 0.5 v2 - 0.125 in(R).
  EXPECT_FLOAT_EQ(out[0], 0.625f);
  EXPECT_FLOAT_EQ(out[1], -0.125f);
  EXPECT_FLOAT_EQ(out[2], 0.0f);
  // Bezier vectors blend linearly.
  ASSERT_TRUE(InterpolateTrack(MakeTrack(kTagKGTR, kInterpolationBezier, {0, 10}, keys), 5, 0, 10, out));
  EXPECT_FLOAT_EQ(out[0], 0.5f);
  EXPECT_FLOAT_EQ(out[1], 0.0f);
}

TEST(TrackInterpolation, RotationsSlerpAndSquadWithTheOutAndInTangents) {
  auto keys = [](std::initializer_list<Quaternion> qs) {
    std::vector<float> v;
    for (const Quaternion& q : qs) v.insert(v.end(), {q.x, q.y, q.z, q.w});
    return v;
  };
  float out[4];
  ASSERT_TRUE(InterpolateTrack(
      MakeTrack(kTagKGRT, kInterpolationLinear, {0, 10}, keys({AboutZ(0), AboutZ(90)})), 5, 0, 10, out));
  EXPECT_NEAR(out[2], AboutZ(45).z, 1e-6f);
  EXPECT_NEAR(out[3], AboutZ(45).w, 1e-6f);

  // Asymmetric tangents: L's out-tangent turns 90 degrees, R's in-tangent too,
  // while L's in-tangent and R's out-tangent stay at rest. Squad(L, out(L),
  // in(R), R) at 0.5 is halfway from rest toward the 90-degree controls: 45.
  // The other pairing (L's in, R's out) would give 0.
  const Track squad = MakeTrack(kTagKGRT, kInterpolationHermite, {0, 10},
                                keys({AboutZ(0), AboutZ(0), AboutZ(90), AboutZ(0), AboutZ(90), AboutZ(0)}));
  ASSERT_TRUE(InterpolateTrack(squad, 5, 0, 10, out));
  EXPECT_NEAR(out[2], AboutZ(45).z, 1e-5f);
  EXPECT_NEAR(out[3], AboutZ(45).w, 1e-5f);
  // At the keys the tangents do not matter.
  ASSERT_TRUE(InterpolateTrack(squad, 10, 0, 10, out));
  EXPECT_NEAR(out[3], 1.0f, 1e-6f);
}
