/*
 * Checks CharacterContext, which takes one frame's input (stick value, support state, velocity,
 * surface normal and gap) and returns the velocity to use. The state changes between ground, air
 * and climbing on jump, ladder and support. A jump starts at the speed needed to rise 90 units
 * under a gravity of 1600. Speed grows by 600 units/s/s toward what the stick asks, and never
 * passes 200.
 */
#include "platform/physics/character_context.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace platform::physics;

// One frame at 60 per second; the speed and gravity numbers below are all per frame of this
// length.
constexpr float kFrame = 1.0f / 60.0f;

// Builds a frame's input with only the stick, support and incoming velocity set; the surface
// normal and gap keep their defaults unless a test sets them.
CharacterInput Input(float inputUD, int32_t support, const Vec3& velocity = {}) {
  CharacterInput input;
  input.inputUD = inputUD;
  input.deltaTime = kFrame;
  input.invDeltaTime = 1.0f / kFrame;
  input.velocity = velocity;
  input.surface.supportedState = support;
  return input;
}

TEST(CharacterContext, StatesHandOverAsTheInputAndTheSupportSay) {
  struct Case {
    const char* what;
    int32_t from;
    bool jump;
    bool ladder;
    int32_t support;
    float rising;
    int32_t to;
  };
  // Landing needs support and a falling speed. With support but rising at 300, the body is still
  // passing a ledge, so it stays in the air.
  const Case cases[] = {
      {"standing", kCharacterOnGround, false, false, kSupported, 0, kCharacterOnGround},
      {"stepping off", kCharacterOnGround, false, false, kUnsupported, 0, kCharacterInAir},
      {"on a steep slope", kCharacterOnGround, false, false, kSliding, 0, kCharacterInAir},
      {"jumping", kCharacterOnGround, true, false, kSupported, 0, kCharacterInAir},
      {"at a ladder", kCharacterOnGround, false, true, kSupported, 0, kCharacterClimbing},
      {"landing", kCharacterInAir, false, false, kSupported, -50, kCharacterOnGround},
      {"rising past a ledge", kCharacterInAir, false, false, kSupported, 300, kCharacterInAir},
      {"falling", kCharacterInAir, false, false, kUnsupported, -50, kCharacterInAir},
      {"a jump in the air", kCharacterInAir, true, false, kUnsupported, -50, kCharacterInAir},
      {"off the ladder", kCharacterClimbing, false, false, kUnsupported, 0, kCharacterInAir},
  };
  for (const Case& c : cases) {
    // Each case starts a new context in its starting state, so one case cannot carry over into the
    // next.
    CharacterContext context(CharacterContextSettings{}, c.from);
    CharacterInput input = Input(0, c.support, {0, c.rising, 0});
    input.wantJump = c.jump;
    input.atLadder = c.ladder;
    context.Update(input);
    EXPECT_EQ(context.State(), c.to) << c.what;
  }
}

TEST(CharacterContext, AJumpStartsFastEnoughToRiseTheJumpHeight) {
  CharacterContext context(CharacterContextSettings{});
  CharacterInput input = Input(0, kSupported, {30, 0, 0});
  input.wantJump = true;
  const Vec3 out = context.Update(input);
  // sqrt(2 g h) less half a frame of gravity.
  EXPECT_NEAR(out.y, std::sqrt(2.0f * 1600.0f * 90.0f) - 1600.0f * kFrame * 0.5f, 1e-3f);
  // The sideways speed of 30 passes through a jump unchanged.
  EXPECT_NEAR(out.x, 30.0f, 1e-4f);
}

TEST(CharacterContext, TheOutputSpeedsUpWithinTheLimitsAndFallsWithGravity) {
  CharacterContext context(CharacterContextSettings{});
  // Running (-2): 180 wanted, 600 units/s/s at most.
  Vec3 out = context.Update(Input(-2, kSupported));
  // From rest, 600 per second over one frame adds 10.
  EXPECT_NEAR(out.z, 10.0f, 1e-3f);
  out = context.Update(Input(-2, kSupported, {0, 0, 175}));
  // 175 plus 10 would be 185, so the 180 that was asked for caps it.
  EXPECT_NEAR(out.z, 180.0f, 1e-3f);
  // Faster than the filter's 200 is never asked.
  out = context.Update(Input(-4, kSupported, {0, 0, 198}));
  // 198 plus 10 is 208, so the cap of 200 applies.
  EXPECT_NEAR(out.z, 200.0f, 1e-3f);
  // On the flat the body is pulled onto the surface across the gap.
  CharacterInput gap = Input(0, kSupported);
  gap.surface.distance = 2.0f;
  // A gap of 2 units closed in one frame is 2 * 60 = 120 downward.
  EXPECT_NEAR(context.Update(gap).y, -120.0f, 1e-3f);
  // Up a 30 degree ramp, the same speed along the ground.
  CharacterInput ramp = Input(-1, kSupported, {0, 0, 90});
  ramp.surface.normal = {0, std::cos(0.5235988f), -std::sin(0.5235988f)};
  out = context.Update(ramp);
  EXPECT_NEAR(out.z, 90.0f, 1e-3f);
  // Keeping 90 along z on a 30 degree rise lifts y by 90 * tan 30, about 51.96.
  EXPECT_NEAR(out.y, 90.0f * std::tan(0.5235988f), 1e-2f);
  // In the air gravity adds up frame by frame.
  CharacterContext air(CharacterContextSettings{}, kCharacterInAir);
  out = air.Update(Input(0, kUnsupported, {0, -100, 0}));
  // One frame adds 1600 / 60, about 26.67, to the fall.
  EXPECT_NEAR(out.y, -100.0f - 1600.0f * kFrame, 1e-3f);
}

TEST(CharacterContext, InTheAirNothingPushesIntoASlopeTooSteepToStandOn) {
  CharacterContext context(CharacterContextSettings{}, kCharacterInAir);
  CharacterInput input = Input(-1, kSliding);
  // A steep face ahead, its normal leaning back toward -z.
  input.surface.normal = Normalized({0, 0.3f, -1});
  const Vec3 out = context.Update(input);
  // The stick pushes forward into the face, and the output may not carry any of that push.
  EXPECT_LE(out.z, 1e-4f);
  // Walking away from it is kept.
  CharacterInput away = Input(1, kSliding, {0, 0, -90});
  away.surface.normal = input.surface.normal;
  // Moving at -90, away from the face, passes through unchanged.
  EXPECT_NEAR(context.Update(away).z, -90.0f, 1e-3f);
}

}  // namespace
