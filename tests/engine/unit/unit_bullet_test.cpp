// The unit's movement step, the character and Bullet together, stepped at 60
// frames a second on scenes of boxes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/physics/physics_world.h"
#include "tests/engine/physics/shape_model.h"
#include "tests/engine/unit/test_unit.h"

namespace {

using physics_test::ShapeModel;
using Vec3 = VL3D::Vector3;
using unit_test::Log;
using unit_test::TestUnit;

constexpr float kFrame = 1.0f / 60.0f;
constexpr float kPi = 3.14159265f;

// unit is declared after log because it keeps a pointer to it, and world is built first so
// CreateWorld runs before Start adds anything.
struct Scene {
  VL3D::CVLPhysicsWorld world;
  ShapeModel shapes;
  VL3D::ModelPhysics ground;
  Log log;
  TestUnit unit{&log};

  // Gravity is 1600 units a second squared down y; the world's bounds are 10000 either way on each
  // axis.
  Scene() { world.CreateWorld({0, -1600, 0}, {-10000, -10000, -10000}, {10000, 10000, 10000}); }

  // Call after the boxes are added.
  void Start(const Vec3& position, const Vec3& facing = {0, 0, 1}) {
    // A failed ASSERT in this void helper returns from Start only; the test goes on, so later
    // expectations report too.
    ASSERT_EQ(world.AddModelCollision(ground, shapes, VL3D::kLayerFixedA), 1);
    unit.position = position;
    unit.facing = facing;
    VL3D::CharacterSettings settings;
    VL3D::InitCharacterSettings(settings);
    ASSERT_EQ(world.CreateCharacter(unit.physics, position, unit.Up(), settings), 1);
  }

  void Frame() {
    // The movement step runs before the world step so this frame's intent drives it, and the sync
    // reads the stepped body back before Update.
    unit.UpdateMovement(kFrame);
    world.Step(kFrame);
    unit.SyncFromPhysics(kFrame);
    unit.Update(kFrame, VL3D::Matrix{}, 1, 1);
  }
  void Frames(int count) {
    for (int i = 0; i < count; ++i) Frame();
  }
};

void AddFloor(ShapeModel& shapes, float top = 0.0f, float maxX = 2000.0f) {
  // A 50-thick slab whose top is at top; a small maxX, such as 60, ends the floor at that x and
  // makes a ledge.
  shapes.AddBox({-2000, top - 50, -2000}, {maxX, top, 2000});
}

TEST(UnitOnBullet, SettlesOnTheFloorStandingOnGround) {
  Scene scene;
  AddFloor(scene.shapes);
  scene.Start({0, 0, 0});
  scene.Frames(60);
  EXPECT_EQ(scene.unit.LastCharacterState(), 0);
  EXPECT_EQ(scene.unit.Action(), VL3D::kUnitActionNone);
  // The capsule's bottom sits one unit below the model's feet.
  EXPECT_NEAR(scene.unit.position.y, 1.0f, 0.6f);
  // Filled with nines first so the check fails if GetBodyVelocity wrote nothing.
  Vec3 velocity{9, 9, 9};
  scene.unit.GetBodyVelocity(&velocity);
  EXPECT_NEAR(VL3D::Vec3Length(velocity), 0.0f, 1.0f);
}

TEST(UnitOnBullet, WalksAndRunsAtTheirSpeeds) {
  struct Case {
    const char* what;
    int32_t (VL3D::CVLUnit::*start)();
    float speed;
  };
  const Case cases[] = {
      {"walk", &VL3D::CVLUnit::WalkForward, 90.0f},
      {"run", &VL3D::CVLUnit::RunForward, 180.0f},
      {"backward", &VL3D::CVLUnit::WalkBackward, -90.0f},
  };
  for (const Case& c : cases) {
    Scene scene;
    AddFloor(scene.shapes);
    scene.Start({0, 0, 0});
    scene.Frames(30);
    (scene.unit.*c.start)();
    scene.Frames(30);  // up to speed
    const float from = scene.unit.position.z;
    scene.Frames(60);
    // Sixty frames are one second, so the z change is the signed speed in units a second: walking
    // 90 must land within 4.5 of it.
    EXPECT_NEAR(scene.unit.position.z - from, c.speed, std::fabs(c.speed) * 0.05f) << c.what;
    EXPECT_NEAR(scene.unit.position.x, 0.0f, 0.5f) << c.what;
    EXPECT_EQ(scene.unit.LastCharacterState(), 0) << c.what;
  }
}

TEST(UnitOnBullet, JumpsToAnApexNearItsJumpHeightAndLands) {
  Scene scene;
  AddFloor(scene.shapes);
  scene.Start({0, 0, 0});
  scene.Frames(30);
  const float ground = scene.unit.position.y;
  scene.log.Clear();
  ASSERT_EQ(scene.unit.Jump(), 1);
  float apex = ground;
  int frames = 0;
  // At least five frames run so the jump can leave the none action; after that the loop stops once
  // the unit is back to no action, or at 120 frames.
  for (; frames < 120 && (frames < 5 || scene.unit.Action() != VL3D::kUnitActionNone); ++frames) {
    scene.Frame();
    apex = std::max(apex, scene.unit.position.y);
  }
  // The 0.67 s below follows from the 90 units: rising takes sqrt(2 x 90 / 1600), about 0.335 s,
  // and falling as long again.
  EXPECT_NEAR(apex - ground, 90.0f, 1.0f);
  // Up and down at 1600 units/s/s: about 0.67 s.
  EXPECT_NEAR(frames * kFrame, 0.67f, 0.1f);
  EXPECT_EQ(scene.log.Joined(), "jumpstart land");
  EXPECT_NEAR(scene.unit.position.y, ground, 0.6f);
}

TEST(UnitOnBullet, StepsOffALedgeFallsAfterTheGraceFramesAndIsAirborneAfterASecond) {
  Scene scene;
  AddFloor(scene.shapes, 0.0f, 60.0f);
  scene.Start({0, 0, 0}, {1, 0, 0});
  scene.Frames(30);
  scene.unit.RunForward();
  int graceFrames = 0;
  int frame = 0;
  // Runs until the state leaves 0, counting frames in which the body is already unsupported while
  // the unit still reports 0; those must equal kUnitGraceFrames, and the state that follows must
  // be 2.
  for (; frame < 240 && scene.unit.LastCharacterState() == 0; ++frame) {
    scene.Frame();
    if (scene.unit.physics.keep.unsupportedFrames > 0 && scene.unit.LastCharacterState() == 0) ++graceFrames;
  }
  EXPECT_EQ(graceFrames, VL3D::kUnitGraceFrames);
  ASSERT_EQ(scene.unit.LastCharacterState(), 2);
  scene.log.Clear();
  // Counting starts at 1 and runs until the airborne action, about 60 frames at one second; the
  // run stays pending through the fall.
  int fallFrames = 1;
  for (; fallFrames < 120 && scene.unit.Action() != VL3D::kUnitActionAirborne; ++fallFrames) scene.Frame();
  EXPECT_NEAR(fallFrames * kFrame, 1.0f, 2 * kFrame);
  EXPECT_EQ(scene.log.Joined(), "inair");
  EXPECT_EQ(scene.unit.PendingMovement(), VL3D::kUnitMoveRun);
}

TEST(UnitOnBullet, StopsAtAWall) {
  Scene scene;
  AddFloor(scene.shapes);
  scene.shapes.AddBox({-500, 0, 200}, {500, 300, 260});
  scene.Start({0, 0, 0});
  scene.Frames(30);
  scene.unit.RunForward();
  scene.Frames(180);
  // The capsule's radius (20) from the wall's face.
  EXPECT_NEAR(scene.unit.position.z, 180.0f, 1.0f);
  EXPECT_NEAR(scene.unit.position.y, 1.0f, 1.0f);
  Vec3 velocity;
  scene.unit.GetBodyVelocity(&velocity);
  EXPECT_LT(std::fabs(velocity.z), 5.0f);
}

// A run to a point behind a box ends about half a second after the box
// holds the unit, as an arrival does: the run is told stopped and the unit
// stays idle at the box. An open run of a few seconds is not cut short.
TEST(UnitOnBullet, ARunToAPointBehindABoxEndsAtTheBoxAndTellsTheStop) {
  struct Case {
    const char* what;
    bool box;
    float stopsNear;  // z where it stops
  };
  for (const Case c : {Case{"blocked", true, 180.0f}, Case{"open", false, 600.0f}}) {
    SCOPED_TRACE(c.what);
    Scene scene;
    AddFloor(scene.shapes);
    if (c.box) scene.shapes.AddBox({-100, 0, 200}, {100, 80, 260});
    scene.Start({0, 0, 0});
    unit_test::LogDispatcher dispatcher(scene.log);
    scene.unit.SetDispatcher(&dispatcher);
    scene.Frames(30);
    scene.log.Clear();
    ASSERT_EQ(scene.unit.RunTo({0, 0, 600}), 1);
    int frames = 0;
    float heldSince = -1.0f;  // seconds, from when the box held the unit
    // heldSince is set on the first frame z comes within 1 of the stop point, so the time from
    // there to the end of the movement must match kUnitBlockedTime within 0.15 s; the open case
    // has no box and ends at the target z of 600.
    for (; frames < 600 && scene.unit.Movement() != VL3D::kUnitMoveNone; ++frames) {
      scene.Frame();
      if (heldSince < 0.0f && scene.unit.position.z > c.stopsNear - 1.0f) heldSince = frames * kFrame;
    }
    ASSERT_EQ(scene.unit.Movement(), VL3D::kUnitMoveNone) << "still running after " << frames << " frames";
    EXPECT_EQ(scene.unit.TargetActive(), 0);
    // The dispatcher is told the run started, the run hook fires, the run is told stopped, then
    // the idle hook fires.
    EXPECT_EQ(scene.log.Joined(), "tell:run+ run tell:run- idle");
    EXPECT_NEAR(scene.unit.position.z, c.stopsNear, 4.0f);
    if (c.box) EXPECT_NEAR(frames * kFrame - heldSince, VL3D::kUnitBlockedTime, 0.15f);
    // Another second with no movement shows the stop holds and the unit does not drift.
    scene.Frames(60);
    EXPECT_EQ(scene.unit.Movement(), VL3D::kUnitMoveNone);
    EXPECT_NEAR(scene.unit.position.z, c.stopsNear, 4.0f);
  }
}

TEST(UnitOnBullet, ClimbsRampsUpToTheSlopeLimitOnly) {
  struct Case {
    float degrees;
    bool climbs;
  };
  // 30 and 45 degrees must lift the unit above 60 after four seconds of walking; 55 and 70 must
  // keep it below 15, near the floor.
  for (const Case c : {Case{30.0f, true}, Case{45.0f, true}, Case{55.0f, false}, Case{70.0f, false}}) {
    Scene scene;
    AddFloor(scene.shapes);
    // A thick slab turned about x so that its top rises along +z from z = 100.
    const float angle = c.degrees * kPi / 180.0f;
    scene.shapes.AddBox({-300, -400, 0}, {300, 0, 1000}, physics_test::Bone(-angle, {0, 0, 100}));
    scene.Start({0, 0, 0});
    scene.Frames(30);
    scene.unit.WalkForward();
    scene.Frames(240);
    if (c.climbs) {
      EXPECT_GT(scene.unit.position.y, 60.0f) << c.degrees;
    } else {
      EXPECT_LT(scene.unit.position.y, 15.0f) << c.degrees;
    }
  }
}

}  // namespace
