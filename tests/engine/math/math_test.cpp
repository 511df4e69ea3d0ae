// Hand-computed values for the vector, quaternion and matrix functions, in
// the Direct3D conventions: row vectors, left-handed, a rotation of +90
// degrees about z takes +x to +y.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/math/matrix.h"

using namespace VL3D;

namespace {

constexpr float kHalfPi = 1.57079633f;
const float kSin45 = std::sqrt(0.5f);

void ExpectNear(const Vector3& actual, const Vector3& expected, const char* what = "") {
  EXPECT_NEAR(actual.x, expected.x, 1e-5f) << what;
  EXPECT_NEAR(actual.y, expected.y, 1e-5f) << what;
  EXPECT_NEAR(actual.z, expected.z, 1e-5f) << what;
}

void ExpectNear(const Quaternion& actual, const Quaternion& expected, const char* what = "") {
  EXPECT_NEAR(actual.x, expected.x, 1e-5f) << what;
  EXPECT_NEAR(actual.y, expected.y, 1e-5f) << what;
  EXPECT_NEAR(actual.z, expected.z, 1e-5f) << what;
  EXPECT_NEAR(actual.w, expected.w, 1e-5f) << what;
}

void ExpectNear(const Matrix& actual, const Matrix& expected) {
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) EXPECT_NEAR(actual.m[r][c], expected.m[r][c], 1e-5f) << r << "," << c;
  }
}

Quaternion AboutZ(float degrees) {
  return QuaternionRotationAxis({0, 0, 1}, degrees * kHalfPi / 90.0f);
}

}  // namespace

TEST(Math, VectorBasicsAndHermite) {
  ExpectNear(Vec3Cross({1, 0, 0}, {0, 1, 0}), {0, 0, 1});
  EXPECT_FLOAT_EQ(Vec3Length({3, 4, 12}), 13.0f);
  ExpectNear(Vec3Normalize({0, 0, 0}), {0, 0, 0});
  ExpectNear(Vec3Lerp({0, 2, 4}, {10, 4, 0}, 0.25f), {2.5f, 2.5f, 3.0f});
  // s = 0.5: weights 0.5, 0.125, 0.5, -0.125 for v1, t1, v2, t2.
  ExpectNear(Vec3Hermite({0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {0, 1, 0}, 0.5f), {0.625f, -0.125f, 0.0f});
  ExpectNear(Vec3Hermite({1, 2, 3}, {9, 9, 9}, {4, 5, 6}, {7, 7, 7}, 0.0f), {1, 2, 3});
  ExpectNear(Vec3Hermite({1, 2, 3}, {9, 9, 9}, {4, 5, 6}, {7, 7, 7}, 1.0f), {4, 5, 6});
}

TEST(Math, RotationsTurnRowVectorsLeftHanded) {
  const Quaternion z90 = AboutZ(90);
  ExpectNear(z90, {0, 0, kSin45, kSin45});
  ExpectNear(Vec3TransformNormal({1, 0, 0}, MatrixRotationQuaternion(z90)), {0, 1, 0}, "z");
  const Quaternion x90 = QuaternionRotationAxis({1, 0, 0}, kHalfPi);
  ExpectNear(Vec3TransformNormal({0, 1, 0}, MatrixRotationQuaternion(x90)), {0, 0, 1}, "x");
  // Multiply(a, b) is a then b, like the matrix product.
  const Quaternion both = QuaternionMultiply(z90, x90);
  ExpectNear(Vec3TransformNormal({1, 0, 0}, MatrixRotationQuaternion(both)), {0, 0, 1}, "z then x");
  ExpectNear(MatrixRotationQuaternion(both),
             MatrixMultiply(MatrixRotationQuaternion(z90), MatrixRotationQuaternion(x90)));
  ExpectNear(QuaternionMultiply(z90, QuaternionInverse(z90)), {0, 0, 0, 1}, "inverse");
  ExpectNear(QuaternionExp(QuaternionLn(z90)), z90, "exp of ln");
  ExpectNear(QuaternionLn(z90), {0, 0, kHalfPi / 2, 0}, "ln");
}

TEST(Math, SlerpTakesTheShorterArc) {
  ExpectNear(QuaternionSlerp({}, AboutZ(90), 0.5f), AboutZ(45), "halfway");
  ExpectNear(QuaternionSlerp({}, AboutZ(90), 0.25f), AboutZ(22.5f), "a quarter");
  const Quaternion negated{0, 0, -kSin45, -kSin45};  // the same rotation as AboutZ(90)
  ExpectNear(QuaternionSlerp({}, negated, 0.5f), AboutZ(45), "negated end");
  // Equal ends do not divide by a vanishing sine.
  ExpectNear(QuaternionSlerp(AboutZ(30), AboutZ(30), 0.7f), AboutZ(30), "equal ends");
}

TEST(Math, SquadAndItsSetup) {
  const Quaternion id;
  EXPECT_EQ(QuaternionSquad(AboutZ(10), AboutZ(50), AboutZ(70), AboutZ(80), 0.0f), AboutZ(10));
  ExpectNear(QuaternionSquad(AboutZ(10), AboutZ(50), AboutZ(70), AboutZ(80), 1.0f), AboutZ(80), "t = 1");
  // Ends at rest, controls at 90 degrees: at t = 0.5 the weight 2t(1 - t) is
  // 0.5, so the result is halfway from rest to the controls' midpoint.
  ExpectNear(QuaternionSquad(id, AboutZ(90), AboutZ(90), id, 0.5f), AboutZ(45), "controls pull");

  // Even steps about one axis: the inner points are the keys themselves.
  Quaternion a, b, c;
  QuaternionSquadSetup(a, b, c, AboutZ(0), AboutZ(30), AboutZ(60), AboutZ(90));
  ExpectNear(a, AboutZ(30), "a");
  ExpectNear(b, AboutZ(60), "b");
  ExpectNear(c, AboutZ(60), "c");
  // A neighbour on the far hemisphere is brought back first.
  const Quaternion z60 = AboutZ(60);
  QuaternionSquadSetup(a, b, c, AboutZ(0), AboutZ(30), {-z60.x, -z60.y, -z60.z, -z60.w}, AboutZ(90));
  ExpectNear(c, z60, "c flipped");
  ExpectNear(b, z60, "b flipped");
  // Uneven steps: 10 - (ln to the next + ln to the previous) / 4, in angles.
  QuaternionSquadSetup(a, b, c, AboutZ(0), AboutZ(10), AboutZ(70), AboutZ(80));
  ExpectNear(a, AboutZ(10 - (60 - 10) / 4.0f), "a uneven");
}

TEST(Math, MatricesComposeLeftToRight) {
  const Matrix scaleThenMove = MatrixMultiply(MatrixScaling(2, 2, 2), MatrixTranslation(10, 0, 0));
  ExpectNear(Vec3TransformCoord({1, 2, 3}, scaleThenMove), {12, 4, 6});
  EXPECT_FLOAT_EQ(scaleThenMove.m[3][0], 10.0f);  // translation in the fourth row
  Vector3 p{1, 2, 3};
  Vec3TransformInPlace(p, scaleThenMove);
  ExpectNear(p, {12, 4, 6});

  Matrix inverse;
  ASSERT_TRUE(MatrixInverse(inverse, MatrixMultiply(MatrixRotationQuaternion(AboutZ(30)), scaleThenMove)));
  ExpectNear(MatrixMultiply(MatrixMultiply(MatrixRotationQuaternion(AboutZ(30)), scaleThenMove), inverse),
             Matrix{});
  EXPECT_FALSE(MatrixInverse(inverse, MatrixScaling(1, 0, 1)));
  EXPECT_TRUE(MatrixIsIdentity(Matrix{}));
  Matrix m = scaleThenMove;
  MatrixSetIdentity(m);
  EXPECT_TRUE(MatrixIsIdentity(m));
}

TEST(Math, TransformationScalesRotatesAboutCentresAndMoves) {
  const Quaternion z90 = AboutZ(90);
  const Vector3 centre{1, 0, 0};
  const Vector3 move{0, 0, 5};
  const Vector3 twice{2, 2, 2};
  // (2, 0, 0) turns about (1, 0, 0) to (1, 1, 0), then moves.
  ExpectNear(
      Vec3TransformCoord({2, 0, 0}, MatrixTransformation(nullptr, nullptr, nullptr, &centre, &z90, &move)),
      {1, 1, 5});
  // Scaling about a centre keeps the centre in place.
  ExpectNear(Vec3TransformCoord({1, 0, 0},
                                MatrixTransformation(&centre, nullptr, &twice, nullptr, nullptr, nullptr)),
             {1, 0, 0});
  // Scaling along turned axes: x scaled by 3 in a frame turned 90 degrees
  // about z stretches y.
  const Vector3 alongX{3, 1, 1};
  ExpectNear(
      Vec3TransformCoord({0, 1, 0}, MatrixTransformation(nullptr, &z90, &alongX, nullptr, nullptr, nullptr)),
      {0, 3, 0});
  ExpectNear(MatrixTransformation(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), Matrix{});
  // Scaling, then rotation, then translation.
  ExpectNear(
      Vec3TransformCoord({1, 0, 0}, MatrixTransformation(nullptr, nullptr, &twice, nullptr, &z90, &move)),
      {0, 2, 5});
}

TEST(Math, LeftHandedViewAndProjection) {
  const Matrix view = MatrixLookAtLH({0, 0, -10}, {0, 0, 0}, {0, 1, 0});
  ExpectNear(Vec3TransformCoord({0, 0, 0}, view), {0, 0, 10});
  ExpectNear(Vec3TransformCoord({1, 0, 0}, view), {1, 0, 10});  // +x stays to the right
  const Matrix projection = MatrixPerspectiveFovLH(kHalfPi, 2.0f, 1.0f, 101.0f);
  ExpectNear(Vec3TransformCoord({0, 0, 1}, projection), {0, 0, 0}, "near plane");
  ExpectNear(Vec3TransformCoord({0, 0, 101}, projection), {0, 0, 1}, "far plane");
  ExpectNear(Vec3TransformCoord({2, 1, 1}, projection), {1, 1, 0}, "corner at aspect 2");
}
