// The camera: zoom and pitch limits, the bounded spring, the yaw return,
// keyboard movement, the frustum, the pick ray and the wall ray.
#include "engine/camera/camera.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/model/instance/model.h"

using namespace VL3D;

namespace {

void ExpectNear(const Vector3& a, const Vector3& b, float tolerance = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, tolerance);
  EXPECT_NEAR(a.y, b.y, tolerance);
  EXPECT_NEAR(a.z, b.z, tolerance);
}

TEST(CameraTest, ZoomKeepsTheOffsetInsideItsLimits) {
  struct Case {
    Vector3 start;
    float amount;
    bool taken;
  };
  // Each step moves the offset 0.3 x amount along it.
  const Case cases[] = {
      {{0, 0, -100}, 100, true},    // to 70
      {{0, 0, -100}, 266, true},    // to 20.2
      {{0, 0, -100}, 267, false},   // to 19.9
      {{0, 0, -50}, 100, false},    // to 20 exactly
      {{0, 0, -700}, -300, true},   // to 790
      {{0, 0, -700}, -334, false},  // to 800.2
      {{0, 0, -100}, 1000, false},  // through the focus: flipped
  };
  for (const Case& c : cases) {
    CVLCamera camera;
    camera.SetOrbitOffsetTarget(c.start);
    camera.Zoom(c.amount);
    const Vector3 expected = c.taken ? Vector3{0, 0, c.start.z + 0.3f * c.amount} : c.start;
    ExpectNear(camera.OrbitOffsetTarget(), expected);
  }
}

TEST(CameraTest, PitchDragStopsShortOfItsLimits) {
  CVLCamera camera;
  ButtonStates held;
  held.right = 1;
  camera.OnMouseEvent(held, kMouseButtonRight, 0, 0, 0, 0, 0);
  camera.OnMouseEvent(held, kMouseMoveY, -200, 0, 0, 0, 0);  // 200 x 0.006 = 1.2
  EXPECT_NEAR(camera.Pitch(), 1.2f, 1e-5f);
  camera.OnMouseEvent(held, kMouseMoveY, -20, 0, 0, 0, 0);  // would be 1.32
  EXPECT_NEAR(camera.Pitch(), 1.2f, 1e-5f);
  camera.OnMouseEvent(ButtonStates{}, kMouseMoveX, 50, 0, 0, 0, 0);  // no button: ignored
  EXPECT_EQ(camera.Yaw(), 0.0f);
  camera.OnMouseEvent(held, kMouseMoveX, 50, 0, 0, 0, 0);
  EXPECT_NEAR(camera.Yaw(), 0.3f, 1e-5f);
  camera.OnMouseEvent(ButtonStates{}, kMouseButtonRight, 0, 0, 0, 0, 0);
  EXPECT_NEAR(camera.baseYaw, 0.3f, 1e-5f);
  camera.OnMouseEvent(held, kMouseWheel, 100, 0, 0, 0, 0);
  EXPECT_LT(Vec3Length(camera.OrbitOffsetTarget()), Vec3Length({0, 150, -550}));
}

TEST(CameraTest, ANewCameraHasItsEyeAtTheOriginAndItsTargetBehindIt) {
  CVLCamera camera;
  ExpectNear(camera.Eye(), {0, 0, 0});
  ExpectNear(camera.EyeTarget(), {0, 150, -550});
  camera.Update(0.1f);
  EXPECT_LT(camera.Eye().z, 0.0f);
  EXPECT_GT(camera.Eye().z, -550.0f);
}

TEST(CameraTest, TheSpringStaysBoundedOverLongFrames) {
  // The eye starts 1000 units from its target; however long the frames, it
  // never flies further away and settles within a few seconds.
  for (float dt : {0.016f, 0.1f, 0.5f, 5.0f}) {
    CVLCamera camera;
    camera.focus = {1000, 150, -550};
    camera.SetEye({0, 0, 0});
    camera.Update(0);
    const float start = Vec3Length(camera.EyeTarget() - camera.Eye());
    float distance = start;
    for (int t = 0; t < std::max(4, int(4.0f / dt)); ++t) {
      camera.Update(dt);
      distance = Vec3Length(camera.EyeTarget() - camera.Eye());
      ASSERT_TRUE(std::isfinite(distance)) << dt;
      ASSERT_LE(distance, start) << "dt " << dt << " at " << t;
    }
    EXPECT_LT(distance, 1.0f) << dt;
  }
  CVLCamera still;
  still.springOn = 0;
  still.focus = {10, 0, 0};
  still.Update(0.01f);
  ExpectNear(still.Eye(), still.EyeTarget());
}

TEST(CameraTest, KeyboardMovesAFreeCameraOnly) {
  CVLCamera camera;
  camera.OnKeyboardEvent({}, 200, true, 0, 0);
  camera.Update(0.5f);
  ExpectNear(camera.focus, {0, 120, 0});  // vertical mode: up
  camera.OnKeyboardEvent({}, 200, false, 0, 0);
  camera.verticalMode = 0;
  camera.OnKeyboardEvent({}, 208, true, 0, 0);
  camera.Update(0.5f);
  ExpectNear(camera.focus, {0, 120, -120});  // backward along the facing
  camera.movementBound = 50;
  camera.Update(0.0f);
  camera.Update(0.1f);
  ExpectNear(camera.focus, {0, 50, -50});

  CVLModel model;
  CVLCamera following;
  following.followed = &model;
  following.OnKeyboardEvent({}, 200, true, 0, 0);
  EXPECT_EQ(following.moveFlag, 0);
}

// Strafing is sideways to the view: after a quarter turn the left arrow
// moves the focus along the turned frame's right vector (facing x up), not
// along the facing.
TEST(CameraTest, StrafingFollowsTheTurnedFrame) {
  for (float yaw : {0.0f, 1.5707964f, -0.7f, 3.1415927f}) {
    CVLCamera camera;
    camera.verticalMode = 0;
    camera.SetYaw(yaw);
    camera.Update(0.0f);
    camera.OnKeyboardEvent({}, 200, true, 0, 0);
    camera.Update(1.0f);
    camera.OnKeyboardEvent({}, 200, false, 0, 0);
    const Vector3 forward = camera.focus;
    camera.OnKeyboardEvent({}, 203, true, 0, 0);
    camera.Update(1.0f);
    camera.OnKeyboardEvent({}, 203, false, 0, 0);
    const Vector3 left = camera.focus - forward;
    EXPECT_NEAR(Vec3Length(forward), 240.0f, 0.1f) << yaw;
    EXPECT_NEAR(Vec3Length(left), 240.0f, 0.1f) << yaw;
    const Vector3 expected = Vec3Normalize(Vec3Cross(forward, Vector3{0, 1, 0})) * 240.0f;
    ExpectNear(left, expected, 0.1f);
  }
}

TEST(CameraTest, YawReturnsToZeroWhileFollowingTheFacing) {
  CVLModel model;
  CVLCamera camera;
  camera.followed = &model;
  camera.followFacing = 1;
  camera.SetYaw(0.5f);
  camera.Update(0.1f);
  EXPECT_NEAR(camera.Yaw(), 0.2f, 1e-5f);
  camera.Update(0.1f);  // not set back to the base yaw in between
  EXPECT_EQ(camera.Yaw(), 0.0f);
  camera.SetYaw(-0.1f);
  camera.Update(0.1f);
  EXPECT_EQ(camera.Yaw(), 0.0f);

  // Aligning with a facing slightly longer than 1 gives a number, not NaN.
  model.SetDirection({1, 0, 0});
  CVLCamera align;
  align.followed = &model;
  align.facing = {1, 0, 0};
  align.Update(0);
  model.SetUp({0, 1, 0});
  align.AlignYawToTarget(0);
  EXPECT_EQ(align.Yaw(), 0.0f);
}

TEST(CameraTest, AFollowedModelCarriesTheFocus) {
  CVLModel model;
  model.SetPosition({100, 0, 50});
  CVLCamera camera;
  camera.followed = &model;
  camera.followOffset = {0, 80, 0};
  camera.SetOrbitOffsetTarget({0, 0, -300});
  camera.SnapToTarget();  // back to the default offset, the eye on the followed point
  ExpectNear(camera.OrbitOffset(), camera.defaultOffset);
  ExpectNear(camera.Eye(), {100, 80, 50});
  ExpectNear(camera.EyeTarget(), {100, 230, -500});
  camera.Update(0.1f);
  ExpectNear(camera.focus, {100, 80, 50});
  ExpectNear(camera.LookAt(), {100, 80, 50});
  // The spring carries the eye out behind the model.
  EXPECT_LT(Vec3Length(camera.EyeTarget() - camera.Eye()), Vec3Length(Vector3{0, 150, -550}));
  EXPECT_LT(camera.Eye().z, 50.0f);
  model.SetPosition({0, 0, 0});
  camera.Update(0.1f);
  ExpectNear(camera.focus, {0, 80, 0});
}

TEST(CameraTest, FrustumSpheresAndPickRay) {
  CVLCamera camera;
  camera.springOn = 0;
  camera.defaultOffset = {0, 0, -500};
  camera.Reset();
  camera.Update(0);
  ExpectNear(camera.Eye(), {0, 0, -500});
  struct Case {
    Vector3 centre;
    float radius;
    int32_t inside;
  };
  const Case cases[] = {
      {{0, 0, 0}, 1, 1},      {{0, 0, -600}, 50, 0},  // behind the eye
      {{0, 0, -600}, 200, 1},                         // reaches over the near plane
      {{0, 0, 5000}, 10, 0},                          // past the far plane
      {{1000, 0, 0}, 10, 0},  {{1000, 0, 0}, 800, 1},
  };
  for (const Case& c : cases) EXPECT_EQ(camera.IsSphereInFrustum(c.centre, c.radius), c.inside) << c.centre.x;

  Vector3 origin, direction;
  camera.GetPickRay(50, 50, 100, 100, &origin, &direction);
  ExpectNear(origin, {0, 0, -500});
  ExpectNear(direction, {0, 0, 1});
  camera.GetPickRay(100, 50, 100, 100, &origin, &direction);
  EXPECT_GT(direction.x, 0.0f);  // right edge: to the right
  Vector3 centre{0, 0, 0};
  camera.WorldToScreen(&centre, {0, 0, 100, 100, 0, 1});
  ExpectNear({centre.x, centre.y, 0}, {50, 50, 0});
}

TEST(CameraTest, AWallBetweenEyeAndFocusPullsTheEyeIn) {
  CVLCamera camera;
  camera.springOn = 0;
  camera.collisionOn = 1;
  Vector3 from, to;
  camera.SetRayCaster([&](const Vector3& a, const Vector3& b, Vector3* hit) {
    from = a;
    to = b;
    *hit = {0, 0, -100};
    return 1;
  });
  camera.defaultOffset = {0, 0, -500};
  camera.Reset();
  camera.Update(0);
  ExpectNear(from, {0, 0, 0});
  ExpectNear(to, {0, 0, -500});
  ExpectNear(camera.Eye(), {0, 0, -97});
  camera.collisionOn = 0;
  camera.Update(0);
  ExpectNear(camera.Eye(), {0, 0, -500});
}

}  // namespace
