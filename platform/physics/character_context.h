// The character's state machine: on ground, jumping, in air and climbing.
// Each frame it takes the input (what the player wants, the support under the
// body, the body's velocity) and gives the velocity to set on the body. No
// Bullet here: the body and its support query are CharacterBody's.
#pragma once
#include <cstdint>

#include "platform/physics/vec3.h"

namespace platform::physics {

enum CharacterState : int32_t {
  kCharacterOnGround = 0,
  kCharacterJumping = 1,
  kCharacterInAir = 2,
  kCharacterClimbing = 3,
};

enum SupportState : int32_t {
  kUnsupported = 0,
  kSliding = 1,  // touching only surfaces steeper than the slope limit
  kSupported = 2,
};

// What is under the character. distance: the gap, in units, between the
// body's bottom and the surface (0 when touching).
struct SurfaceInfo {
  int32_t supportedState = kSupported;
  Vec3 normal{0.0f, 1.0f, 0.0f};
  Vec3 velocity;
  float distance = 0.0f;
};

struct CharacterInput {
  // Wanted motion in multiples of the state speed: inputUD -1 walks forward,
  // -2 twice as fast, +1 backward; inputLR +1 steps to the right.
  float inputUD = 0.0f;
  float inputLR = 0.0f;
  bool wantJump = false;
  bool atLadder = false;
  Vec3 up{0.0f, 1.0f, 0.0f};
  Vec3 forward{0.0f, 0.0f, 1.0f};
  float deltaTime = 0.0f;
  float invDeltaTime = 50.0f;
  Vec3 gravity{0.0f, -1600.0f, 0.0f};
  Vec3 position;
  Vec3 velocity;
  SurfaceInfo surface;
};

struct CharacterContextSettings {
  float groundSpeed = 90.0f;
  float groundAcceleration = 600.0f;
  float airSpeed = 90.0f;
  float airAcceleration = 600.0f;
  float jumpHeight = 90.0f;
  float climbSpeed = 90.0f;
  // The filter on the horizontal output: gain toward the states' velocity,
  // then its change and its length limited.
  float filterGain = 1.0f;
  float filterMaxVelocity = 200.0f;
  float filterMaxAcceleration = 600.0f;
};

class CharacterContext {
 public:
  explicit CharacterContext(const CharacterContextSettings& settings,
                            int32_t initialState = kCharacterOnGround);

  int32_t State() const { return state_; }
  // Runs the current state (and the ones it hands over to within the frame)
  // and returns the velocity for the body.
  Vec3 Update(const CharacterInput& input);

  const CharacterContextSettings& Settings() const { return settings_; }

 private:
  Vec3 OnGround(const CharacterInput& input, int hops);
  Vec3 Jumping(const CharacterInput& input);
  Vec3 InAir(const CharacterInput& input, int hops);
  Vec3 Climbing(const CharacterInput& input, int hops);
  Vec3 Run(const CharacterInput& input, int hops);
  Vec3 Filter(const CharacterInput& input, const Vec3& velocity) const;

  CharacterContextSettings settings_;
  int32_t state_;
};

}  // namespace platform::physics
