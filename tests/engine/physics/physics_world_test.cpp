/*
 * Exercises the physics world wrapper: collision filtering between layer pairs, model boxes placed
 * through their bone matrices, rays that ignore the body they start inside, the links between the
 * world and the models that put bodies into it, and refusal of bad input. Most tests build a world
 * through CreateWorld, add fixed bodies from a ShapeModel or a character through a ModelPhysics,
 * then check ray hits, body counts and the ModelPhysics fields. The world tracks each ModelPhysics
 * it filled, so replacing or destroying the world empties the models, and destroying a model
 * removes its bodies from the world.
 */
#include "engine/physics/physics_world.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "tests/engine/physics/shape_model.h"

namespace {

using physics_test::Bone;
using physics_test::Identity;
using physics_test::ShapeModel;
using Vec3 = VL3D::Vector3;

// Pi to float precision, used for the 90-degree bone turn.
constexpr float kPi = 3.14159265f;

// Gravity of -1600 on y, the same value the default character settings carry, inside a box of plus
// or minus 5000 on each axis; calling this again on a live world replaces it.
void CreateWorld(VL3D::CVLPhysicsWorld& world) {
  world.CreateWorld({0, -1600, 0}, {-5000, -5000, -5000}, {5000, 5000, 5000});
}

// InitCharacterSettings fills every field; the last test pins the values, such as radius 20 and
// verticalOffset 19.
VL3D::CharacterSettings DefaultSettings() {
  VL3D::CharacterSettings settings;
  VL3D::InitCharacterSettings(settings);
  return settings;
}

// Checks the scene filter three ways for every ordered pair of the seven layers, 49 runs: the
// filter's own answer, a ray, and a driven body.
TEST(PhysicsWorld, LayerPairsCollideAsTheSceneFilterSaysThroughBullet) {
  const int layers[] = {1, 2, 3, 4, 5, 8, 16};
  // Lists the pairs that must not collide; pair matches either order, so mover 8 over fixed 2
  // counts as (2, 8), and (5, 5) is the only layer kept from itself.
  auto disabled = [](int a, int b) {
    auto pair = [&](int x, int y) { return (a == x && b == y) || (a == y && b == x); };
    return pair(2, 8) || pair(2, 16) || pair(4, 8) || pair(1, 5) || pair(5, 5);
  };
  const platform::physics::GroupFilter filter = VL3D::MakeSceneFilter();
  for (int mover : layers) {
    for (int fixed : layers) {
      // A fresh world for each pair, so no body from an earlier pair can block or catch this one.
      platform::physics::World world({0, -1600, 0}, filter);
      const auto floor = world.AddFixedBody(platform::physics::ShapeDesc::Box({0, -10, 0}, {100, 10, 100}),
                                            platform::physics::Pose{}, fixed);
      ASSERT_NE(floor, nullptr);
      // For example mover 4 over fixed 8 is disabled, so the ray must miss and the body must fall
      // through.
      const bool collide = !disabled(mover, fixed);
      EXPECT_EQ(filter.IsCollisionEnabled(mover, fixed), collide) << mover << " " << fixed;
      // A ray on the mover's layer, straight down onto the floor.
      EXPECT_EQ(world.CastRay({0, 100, 0}, {0, -100, 0}, mover, nullptr), collide) << mover << " " << fixed;
      // A body on the mover's layer, driven down onto it for half a second.
      platform::physics::CharacterBodyDesc desc;
      desc.position = {0, 30, 0};
      desc.layer = mover;
      const auto body = world.AddCharacter(desc);
      ASSERT_NE(body, nullptr);
      // 30 steps of 1/60 second at 200 units a second carry an unblocked body 100 units down from
      // y 30 to about -70, so only a body the floor holds stays above 0.
      for (int i = 0; i < 30; ++i) {
        // Set again before each step so gravity and contacts never change the speed the body is
        // driven at.
        body->SetLinearVelocity({0, -200, 0});
        world.Step(1.0f / 60.0f);
      }
      EXPECT_EQ(body->Position().y > 0.0f, collide) << mover << " " << fixed << " at " << body->Position().y;
    }
  }
}

// With the turn, a box point (x, y, z) lands at (x, -z, y) plus the translation, so the box's z
// extent of -30..30 becomes y 20..80.
TEST(PhysicsWorld, ABoxOnATurnedAndMovedBoneIsHitWhereItStands) {
  VL3D::CVLPhysicsWorld world;
  CreateWorld(world);
  ShapeModel model;
  // A 40 x 20 x 60 box about its node's origin, the node turned 90 degrees
  // about x (its z axis now points down) and moved to (100, 50, 200).
  model.AddBox({-20, -10, -30}, {20, 10, 30}, Bone(kPi / 2, {100, 50, 200}));
  VL3D::ModelPhysics physics;
  // One box on one node gives exactly one fixed body, and the call returns 1 on success.
  ASSERT_EQ(world.AddModelCollision(physics, model, VL3D::kLayerFixedA), 1);
  EXPECT_EQ(physics.kind, VL3D::kModelPhysicsFixed);
  EXPECT_EQ(physics.bodies.count, 1);

  struct Case {
    const char* what;
    Vec3 from;
    Vec3 to;
    Vec3 expected;
  };
  // Turned, the box spans x 80..120, y 20..80 (its old z) and z 190..210.
  const Case cases[] = {
      {"from above", {100, 300, 200}, {100, -300, 200}, {100, 80, 200}},
      {"from the side", {0, 40, 205}, {400, 40, 205}, {80, 40, 205}},
      {"from the front", {110, 60, 0}, {110, 60, 400}, {110, 60, 190}},
  };
  // Each ray runs along one axis from outside the box and must stop at the first face it meets;
  // from above, y falls from 300 and meets the top face at 80.
  for (const Case& c : cases) {
    Vec3 hit;
    // CastRay returns 1 on a hit and writes the point into hit.
    ASSERT_EQ(world.CastRay(c.from, c.to, &hit), 1) << c.what;
    EXPECT_NEAR(hit.x, c.expected.x, 0.1f) << c.what;
    EXPECT_NEAR(hit.y, c.expected.y, 0.1f) << c.what;
    EXPECT_NEAR(hit.z, c.expected.z, 0.1f) << c.what;
  }
  // Where the unturned box would have been: nothing.
  EXPECT_EQ(world.CastRay({0, 55, 225}, {400, 55, 225}, nullptr), 0);
}

// The avatar stands at the origin, so the first ray starts inside its body and must pass through
// it to the wall face at z 300.
TEST(PhysicsWorld, TheCameraRayIsNotStoppedByTheAvatarItStartsIn) {
  VL3D::CVLPhysicsWorld world;
  CreateWorld(world);
  ShapeModel model;
  model.AddBox({-200, 0, 300}, {200, 200, 320});
  VL3D::ModelPhysics wall;
  ASSERT_EQ(world.AddModelCollision(wall, model, VL3D::kLayerFixedA), 1);
  VL3D::ModelPhysics avatar;
  ASSERT_EQ(world.CreateCharacter(avatar, {0, 0, 0}, {0, 1, 0}, DefaultSettings()), 1);

  Vec3 hit;
  ASSERT_EQ(world.CastRay({0, 60, 0}, {0, 60, 600}, &hit), 1);
  EXPECT_NEAR(hit.z, 300.0f, 0.1f);
  // From outside, the ray does stop at the avatar.
  ASSERT_EQ(world.CastRay({0, 60, -200}, {0, 60, 600}, &hit), 1);
  // Coming from z -200, the ray meets the avatar's surface one default radius of 20 in front of
  // its axis.
  EXPECT_NEAR(hit.z, -20.0f, 0.5f);
}

// Replacing the world and destroying it must leave the models empty and still usable, with no
// stale body pointers.
TEST(PhysicsWorld, ReplacingTheWorldReleasesTheModelsStillInIt) {
  auto world = std::make_unique<VL3D::CVLPhysicsWorld>();
  CreateWorld(*world);
  ShapeModel model;
  model.AddBox({-100, -10, -100}, {100, 0, 100});
  model.AddBox({200, 0, 0}, {220, 50, 20});
  auto home = std::make_unique<VL3D::ModelPhysics>();
  auto avatar = std::make_unique<VL3D::ModelPhysics>();
  ASSERT_EQ(world->AddModelCollision(*home, model, VL3D::kLayerFixedA), 1);
  ASSERT_EQ(world->CreateCharacter(*avatar, {0, 0, 0}, {0, 1, 0}, DefaultSettings()), 1);
  // Two boxes from home plus the avatar's body make three bodies, from two tracked models.
  EXPECT_EQ(world->World()->BodyCount(), 3);
  EXPECT_EQ(world->TrackedModelCount(), 2);

  // Creating the world again on a live one empties every tracked model before the old bodies go.
  CreateWorld(*world);
  EXPECT_EQ(home->kind, VL3D::kModelPhysicsNone);
  EXPECT_EQ(home->bodies.count, 0);
  EXPECT_FALSE(avatar->HasCharacter());
  EXPECT_EQ(world->World()->BodyCount(), 0);
  EXPECT_EQ(world->TrackedModelCount(), 0);

  // The models go on into the new world, then outlive it.
  ASSERT_EQ(world->AddModelCollision(*home, model, VL3D::kLayerFixedA), 1);
  ASSERT_EQ(world->CreateCharacter(*avatar, {0, 0, 0}, {0, 1, 0}, DefaultSettings()), 1);
  world->Step(1.0f / 60.0f);
  // The world is destroyed while both models still hold bodies in it.
  world.reset();
  EXPECT_EQ(home->bodies.count, 0);
  EXPECT_FALSE(avatar->HasCharacter());
  // With no character, SetBodyVelocity has no body to act on, and CheckSupport reports
  // kUnsupported.
  avatar->SetBodyVelocity({1, 2, 3});
  EXPECT_EQ(avatar->CheckSupport().supportedState, platform::physics::kUnsupported);
  home.reset();
  avatar.reset();
}

// Destroying a ModelPhysics takes its bodies out of the world and drops it from the tracked list.
TEST(PhysicsWorld, AModelDestroyedFirstLeavesTheWorld) {
  VL3D::CVLPhysicsWorld world;
  CreateWorld(world);
  ShapeModel model;
  model.AddBox({-100, -10, -100}, {100, 0, 100});
  {
    VL3D::ModelPhysics home;
    ASSERT_EQ(world.AddModelCollision(home, model, VL3D::kLayerFixedB), 1);
    EXPECT_EQ(world.World()->BodyCount(), 1);
  }
  EXPECT_EQ(world.World()->BodyCount(), 0);
  EXPECT_EQ(world.TrackedModelCount(), 0);
  // A ray through where the floor stood now misses.
  EXPECT_EQ(world.CastRay({0, 100, 0}, {0, -100, 0}, nullptr), 0);
}

// A second CreateCharacter on the same ModelPhysics removes the first body and resets the kept
// per-character state.
TEST(PhysicsWorld, ASecondCharacterReplacesTheFirst) {
  VL3D::CVLPhysicsWorld world;
  CreateWorld(world);
  VL3D::ModelPhysics avatar;
  ASSERT_EQ(world.CreateCharacter(avatar, {0, 0, 0}, {0, 1, 0}, DefaultSettings()), 1);
  avatar.keep.unsupportedFrames = 3;
  ASSERT_EQ(world.CreateCharacter(avatar, {50, 0, 0}, {0, 1, 0}, DefaultSettings()), 1);
  EXPECT_EQ(world.World()->BodyCount(), 1);
  EXPECT_EQ(avatar.keep.unsupportedFrames, 0);
  EXPECT_NEAR(avatar.BodyPosition().x, 50.0f, 1e-3f);
  // Body y is the given 0 plus the default verticalOffset of 19.
  EXPECT_NEAR(avatar.BodyPosition().y, 19.0f, 1e-3f);
  // Nothing is left where the first one stood.
  EXPECT_EQ(world.CastRay({0, 60, -100}, {0, 60, 100}, nullptr), 0);
}

// Without CreateWorld every call returns 0, CastRay leaves hit untouched at 7, and Step returns.
TEST(PhysicsWorld, RefusesWithoutAWorldABuiltModelOrUsableValues) {
  VL3D::CVLPhysicsWorld world;
  ShapeModel model;
  model.AddBox({0, 0, 0}, {10, 10, 10});
  VL3D::ModelPhysics physics;
  const VL3D::CharacterSettings settings = DefaultSettings();
  EXPECT_EQ(world.AddModelCollision(physics, model, VL3D::kLayerFixedA), 0);
  EXPECT_EQ(world.RemoveModelBodies(&physics), 0);
  EXPECT_EQ(world.CreateCharacter(physics, {0, 0, 0}, {0, 1, 0}, settings), 0);
  Vec3 hit{7, 7, 7};
  EXPECT_EQ(world.CastRay({0, 100, 0}, {0, -100, 0}, &hit), 0);
  EXPECT_EQ(hit.x, 7.0f);
  world.Step(0.1f);

  CreateWorld(world);
  // A null model is refused once a world exists.
  EXPECT_EQ(world.RemoveModelBodies(nullptr), 0);
  // A model that is not built gives no bodies.
  model.built = false;
  EXPECT_EQ(world.AddModelCollision(physics, model, VL3D::kLayerFixedA), 0);
  model.built = true;
  // Layers 0 and 32 are refused; the first test uses layers 1 to 16.
  EXPECT_EQ(world.AddModelCollision(physics, model, 0), 0);
  EXPECT_EQ(world.AddModelCollision(physics, model, 32), 0);
  EXPECT_EQ(world.World()->BodyCount(), 0);

  const float nan = std::numeric_limits<float>::quiet_NaN();
  VL3D::CharacterSettings bad = settings;
  // Zero radius, NaN height, NaN position and layers 0 or 32 are each refused, and physics keeps
  // kind None throughout.
  bad.radius = 0.0f;
  EXPECT_EQ(world.CreateCharacter(physics, {0, 0, 0}, {0, 1, 0}, bad), 0);
  bad = settings;
  bad.height = nan;
  EXPECT_EQ(world.CreateCharacter(physics, {0, 0, 0}, {0, 1, 0}, bad), 0);
  EXPECT_EQ(world.CreateCharacter(physics, {nan, 0, 0}, {0, 1, 0}, settings), 0);
  EXPECT_EQ(world.CreateCharacter(physics, {0, 0, 0}, {0, 1, 0}, settings, 0), 0);
  EXPECT_EQ(world.CreateCharacter(physics, {0, 0, 0}, {0, 1, 0}, settings, 32), 0);
  EXPECT_EQ(physics.kind, VL3D::kModelPhysicsNone);
}

// Only the third shape makes a body: the first sphere has no bone matrix, and the box has zero
// width on x.
TEST(PhysicsWorld, ShapesWithoutABoneMatrixOrAUsableSizeAreSkipped) {
  VL3D::CVLPhysicsWorld world;
  CreateWorld(world);
  ShapeModel model;
  VL3D::ModelPhysics physics;
  // No shapes at all is still done.
  EXPECT_EQ(world.AddModelCollision(physics, model, VL3D::kLayerFixedA), 1);
  EXPECT_EQ(physics.kind, VL3D::kModelPhysicsNone);

  VL3D::CollisionShapeRecord sphere;
  sphere.radius = 10.0f;
  model.Add(sphere, std::nullopt);
  model.AddBox({0, 0, 0}, {0, 10, 10});
  model.Add(sphere, Bone(0, {0, 0, 500}));
  EXPECT_EQ(world.AddModelCollision(physics, model, VL3D::kLayerFixedA), 1);
  EXPECT_EQ(physics.bodies.count, 1);
  EXPECT_EQ(physics.kind, VL3D::kModelPhysicsFixed);
  // Removal returns 1, shrinks the body array back to its initial capacity and resets kind.
  EXPECT_EQ(world.RemoveModelBodies(&physics), 1);
  EXPECT_EQ(physics.bodies.count, 0);
  EXPECT_EQ(physics.bodies.capacity, VL3D::kPtrArrayInitialCapacity);
  EXPECT_EQ(physics.kind, VL3D::kModelPhysicsNone);
  EXPECT_EQ(world.World()->BodyCount(), 0);
}

// Gravity matches the world's -1600 on y.
TEST(CharacterSettings, DefaultsHaveGravityPointingDown) {
  const VL3D::CharacterSettings s = DefaultSettings();
  EXPECT_EQ(s.gravity.x, 0.0f);
  EXPECT_EQ(s.gravity.y, -1600.0f);
  EXPECT_EQ(s.gravity.z, 0.0f);
  const float values[] = {s.radius,        s.height,     s.verticalOffset, s.stateSpeed,        s.unusedSpeed,
                          s.bodyParameter, s.speedLimit, s.forceParameter, s.accelerationLimit, s.maxSlope,
                          s.jumpHeight};
  const float expected[] = {20, 80, 19, 90, 90, 1000, 200, 1000, 600, 50, 90};
  // Eleven values in declaration order; the index in the message names the field that differs.
  for (int i = 0; i < 11; ++i) EXPECT_EQ(values[i], expected[i]) << i;
}

}  // namespace
