// Node transforms: blending two poses part by part, and the matrix of one.
#include "engine/model/transform.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace VL3D;
using namespace VL3D::Qmx;

TEST(Transform, BlendsPartsPresentInEitherWithIdentityForTheMissing) {
  TransformRecord a;
  a.flags = kTransformTranslation;
  a.translation = {10, 0, 0};
  TransformRecord b;
  b.flags = kTransformRotation | kTransformScaling;
  b.rotation = QuaternionRotationAxis({0, 0, 1}, 1.57079633f);
  b.scaling = {3, 3, 3};
  const TransformRecord half = BlendTransforms(a, b, 0.5f);
  EXPECT_EQ(half.flags, kTransformTranslation | kTransformRotation | kTransformScaling);
  EXPECT_EQ(half.translation, (Vector3{5, 0, 0}));  // toward b's missing translation, 0
  EXPECT_EQ(half.scaling, (Vector3{2, 2, 2}));      // from a's missing scale, 1
  EXPECT_NEAR(half.rotation.z, std::sin(3.14159265f / 8), 1e-6f);
  EXPECT_EQ(BlendTransforms(a, b, 0.0f).translation, a.translation);
}

TEST(Transform, MatrixScalesThenRotatesThenMoves) {
  EXPECT_TRUE(MatrixIsIdentity(TransformToMatrix(TransformRecord{})));
  TransformRecord r;
  r.flags = kTransformRotation | kTransformTranslation | kTransformScaling;
  r.rotation = QuaternionRotationAxis({0, 0, 1}, 1.57079633f);
  r.translation = {0, 0, 5};
  r.scaling = {2, 2, 2};
  const Vector3 p = Vec3TransformCoord({1, 0, 0}, TransformToMatrix(r));
  EXPECT_NEAR(p.x, 0.0f, 1e-6f);
  EXPECT_NEAR(p.y, 2.0f, 1e-6f);
  EXPECT_NEAR(p.z, 5.0f, 1e-6f);
  // Scaling is left out without its flag, whatever the record holds.
  r.flags = kTransformTranslation;
  r.rotation = Quaternion{};
  EXPECT_EQ(Vec3TransformCoord({1, 0, 0}, TransformToMatrix(r)), (Vector3{1, 0, 5}));
}
