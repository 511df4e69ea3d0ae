/*
 * Tests for the physics World and its GroupFilter: group pairs switched off and on in both orders,
 * ray casts against cylinders and capsules, refusal of non-finite or degenerate shapes, poses and
 * characters, bodies outliving their World, and how a character's support is classified. Each test
 * builds its own World with gravity {0, -1600, 0} and a default GroupFilter. The add calls hand
 * back owning pointers, or nullptr when the World refuses the input.
 */
#include "platform/physics/world.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

namespace {

using namespace platform::physics;

// Used to spoil a pose axis, a character radius, a ray start and a step time.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

TEST(GroupFilter, EnablingByBitfieldsAndDisablingPairsStaySymmetric) {
  GroupFilter filter;
  // A fresh filter lets every pair collide, even the extreme groups 0 and 31.
  EXPECT_TRUE(filter.IsCollisionEnabled(0, 31));
  filter.DisableCollisionsBetween(3, 5);
  EXPECT_FALSE(filter.IsCollisionEnabled(3, 5));
  EXPECT_FALSE(filter.IsCollisionEnabled(5, 3));
  // Disabling a pair clears group 5's bit from group 3's mask, not just the answer of
  // IsCollisionEnabled.
  EXPECT_EQ(filter.MaskOf(3) & GroupFilter::GroupOf(5), 0);
  // Enabling through bitfields (bit 3 and bit 5) restores the pair in both orders.
  filter.EnableCollisionsUsingBitfield(1u << 3, 1u << 5);
  EXPECT_TRUE(filter.IsCollisionEnabled(5, 3));
  // Groups outside 0..31 never collide, have no bit and no mask, and disabling them must change
  // nothing.
  for (const int bad : {-1, 32, 1000}) {
    EXPECT_FALSE(filter.IsCollisionEnabled(bad, 1)) << bad;
    EXPECT_EQ(GroupFilter::GroupOf(bad), 0) << bad;
    EXPECT_EQ(filter.MaskOf(bad), 0) << bad;
    filter.DisableCollisionsBetween(bad, 1);
  }
  // Group 31 is the sign bit, so GroupOf returns a negative int32_t; the cast compares the bits.
  EXPECT_EQ(GroupFilter::GroupOf(31), static_cast<int32_t>(0x80000000u));
}

TEST(World, CylindersAndCapsulesLieAlongTheirSegment) {
  World world({0, -1600, 0}, GroupFilter{});
  // Both from (0, 0, 0) to (100, 0, 0), radius 10, one at z 0 and one at
  // z 100; rays come down across them.
  const auto cylinder = world.AddFixedBody(ShapeDesc::Cylinder({0, 0, 0}, {100, 0, 0}, 10), Pose{}, 3);
  // The default Pose is the identity; only the position is moved, so the capsule lies 100 along z
  // without turning.
  Pose moved;
  moved.position = {0, 0, 100};
  const auto capsule = world.AddFixedBody(ShapeDesc::Capsule({0, 0, 0}, {100, 0, 0}, 10), moved, 3);
  ASSERT_NE(cylinder, nullptr);
  ASSERT_NE(capsule, nullptr);
  struct Case {
    const char* what;
    Vec3 from;
    Vec3 to;
    bool hit;
    Vec3 point;
  };
  // At x 105 the flat-ended cylinder, which stops at x 100, is missed, but the capsule's rounded
  // end is hit at height sqrt(10² - 5²) = 8.66.
  const Case cases[] = {
      {"cylinder middle", {50, 100, 0}, {50, -100, 0}, true, {50, 10, 0}},
      {"cylinder end cap", {-100, 0, 0}, {200, 0, 0}, true, {0, 0, 0}},
      {"beyond the cylinder", {105, 100, 0}, {105, -100, 0}, false, {}},
      {"capsule middle", {50, 100, 100}, {50, -100, 100}, true, {50, 10, 100}},
      {"capsule rounded end", {105, 100, 100}, {105, -100, 100}, true, {105, 8.660254f, 100}},
  };
  for (const Case& c : cases) {
    RayHit hit;
    // The result must match for every case; the hit point is checked only for hits, within 0.1 on
    // each axis.
    ASSERT_EQ(world.CastRay(c.from, c.to, 2, &hit), c.hit) << c.what;
    if (!c.hit) continue;
    EXPECT_NEAR(hit.point.x, c.point.x, 0.1f) << c.what;
    EXPECT_NEAR(hit.point.y, c.point.y, 0.1f) << c.what;
    EXPECT_NEAR(hit.point.z, c.point.z, 0.1f) << c.what;
  }
}

TEST(World, RefusesShapesPosesAndLayersItCannotUse) {
  World world({0, -1600, 0}, GroupFilter{});
  Pose bad;
  bad.axisY.x = kNaN;
  // A NaN in one pose axis is enough for the World to refuse the body.
  EXPECT_EQ(world.AddFixedBody(ShapeDesc::Box({}, {1, 1, 1}), bad, 3), nullptr);
  // A box with zero height has no volume.
  EXPECT_EQ(world.AddFixedBody(ShapeDesc::Box({}, {1, 0, 1}), Pose{}, 3), nullptr);
  EXPECT_EQ(world.AddFixedBody(ShapeDesc::Sphere({}, -1), Pose{}, 3), nullptr);
  // A capsule whose two ends are the same point has no segment.
  EXPECT_EQ(world.AddFixedBody(ShapeDesc::Capsule({1, 1, 1}, {1, 1, 1}, 5), Pose{}, 3), nullptr);
  // Layer 32 is one past the range 0..31 that GroupFilter accepts.
  EXPECT_EQ(world.AddFixedBody(ShapeDesc::Sphere({}, 1), Pose{}, 32), nullptr);
  // Sizes and places no scene has: Bullet would meet infinite bounds.
  EXPECT_EQ(world.AddFixedBody(ShapeDesc::Sphere({}, 1e30f), Pose{}, 3), nullptr);
  EXPECT_EQ(world.AddFixedBody(ShapeDesc::Sphere({2e7f, 0, 0}, 1), Pose{}, 3), nullptr);
  Pose stretched;
  // An axis of length 1e30 stretches the unit sphere beyond finite bounds.
  stretched.axisX = {1e30f, 0, 0};
  EXPECT_EQ(world.AddFixedBody(ShapeDesc::Sphere({}, 1), stretched, 3), nullptr);
  CharacterBodyDesc character;
  character.radius = kNaN;
  EXPECT_EQ(world.AddCharacter(character), nullptr);
  character = CharacterBodyDesc{};
  // A skin as thick as the radius leaves no core, so the character is refused.
  character.skin = character.radius;
  EXPECT_EQ(world.AddCharacter(character), nullptr);
  // None of the refused bodies may be counted.
  EXPECT_EQ(world.BodyCount(), 0);
  // A NaN ray is refused even when no hit is asked for.
  EXPECT_FALSE(world.CastRay({kNaN, 0, 0}, {0, 0, 0}, 2, nullptr));
  // Step must survive NaN and negative times.
  world.Step(kNaN);
  world.Step(-1.0f);
}

TEST(World, BodiesOutliveTheirWorldDetached) {
  auto world = std::make_unique<World>(Vec3{0, -1600, 0}, GroupFilter{});
  auto floor = world->AddFixedBody(ShapeDesc::Box({0, -10, 0}, {100, 10, 100}), Pose{}, 3);
  auto character = world->AddCharacter(CharacterBodyDesc{});
  auto gone = world->AddFixedBody(ShapeDesc::Sphere({0, 0, 500}, 5), Pose{}, 3);
  ASSERT_NE(floor, nullptr);
  ASSERT_NE(character, nullptr);
  // Dropping the only pointer removes the sphere from the World, so two bodies remain.
  gone.reset();
  EXPECT_EQ(world->BodyCount(), 2);
  world->Step(1.0f / 60.0f);
  // The World goes first; the bodies stay usable but detached, report no support, and still take
  // velocity and position.
  world.reset();
  EXPECT_FALSE(floor->IsInWorld());
  EXPECT_FALSE(character->IsInWorld());
  EXPECT_EQ(character->CheckSupport().supportedState, kUnsupported);
  character->SetLinearVelocity({0, 10, 0});
  character->SetPosition({1, 2, 3});
  EXPECT_NEAR(character->Position().x, 1.0f, 1e-4f);
  // Releasing the bodies afterwards must not reach the World that is gone.
  character.reset();
  floor.reset();
}

TEST(CharacterBody, SupportTellsStandingFromSlidingAndTheGapBelow) {
  struct Case {
    const char* what;
    float slopeDegrees;
    float height;  // of the body position above the surface under it
    int32_t state;
    float distance;
  };
  const Case cases[] = {
      {"resting on the flat", 0, 20, kSupported, 0},      {"3 units above the flat", 0, 23, kSupported, 3},
      {"8 units above the flat", 0, 28, kUnsupported, 0}, {"on a 40 degree slope", 40, 20, kSupported, 0},
      {"on a 60 degree slope", 60, 20, kSliding, 0},
  };
  for (const Case& c : cases) {
    World world({0, -1600, 0}, GroupFilter{});
    const float angle = c.slopeDegrees * 3.14159265f / 180.0f;
    Pose tilt;  // turned about x, its surface through the origin
    // Both axes are turned about x by the angle, e.g. at 60 degrees axisY is (0, 0.5, -0.866).
    tilt.axisY = {0, std::cos(angle), -std::sin(angle)};
    tilt.axisZ = {0, std::sin(angle), std::cos(angle)};
    // The box spans y from -100 to 0, so its top face passes through the origin.
    const auto ground = world.AddFixedBody(ShapeDesc::Box({0, -50, 0}, {500, 50, 500}), tilt, 3);
    CharacterBodyDesc desc;
    // The capsule's lowest point touches the tilted plane when its centre
    // line is radius / cos(angle) above it.
    desc.position = {0, c.height - 20.0f + 20.0f / std::cos(angle), 0};
    const auto body = world.AddCharacter(desc);
    ASSERT_NE(body, nullptr) << c.what;
    const SurfaceInfo surface = body->CheckSupport();
    EXPECT_EQ(surface.supportedState, c.state) << c.what;
    if (c.state == kUnsupported) continue;
    // Only flat cases have gaps: 3 units still counts as supported with distance 3, while 8 is out
    // of reach.
    EXPECT_NEAR(surface.distance, c.distance / std::cos(angle), 0.3f) << c.what;
    // A plane tilted by the angle has normal y = cos(angle), e.g. 0.766 at 40 degrees.
    EXPECT_NEAR(surface.normal.y, std::cos(angle), 0.02f) << c.what;
  }
}

}  // namespace
