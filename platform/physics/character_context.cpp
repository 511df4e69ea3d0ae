#include "platform/physics/character_context.h"

#include <algorithm>
#include <cmath>

namespace platform::physics {

namespace {

// States hand over within one frame (ground -> jump -> air); a short chain
// always ends.
constexpr int kMaxHops = 3;

Vec3 Vertical(const Vec3& v, const Vec3& up) {
  return up * Dot(v, up);
}
Vec3 Horizontal(const Vec3& v, const Vec3& up) {
  return v - Vertical(v, up);
}

Vec3 LimitLength(const Vec3& v, float limit) {
  const float length = Length(v);
  return length > limit && length > 0.0f ? v * (limit / length) : v;
}

Vec3 MoveToward(const Vec3& from, const Vec3& to, float maxChange) {
  return from + LimitLength(to - from, std::max(maxChange, 0.0f));
}

// The horizontal velocity the input asks for at the given speed.
Vec3 WantedVelocity(const CharacterInput& input, float speed) {
  const Vec3 forward = Normalized(Horizontal(input.forward, input.up));
  const Vec3 right = Cross(input.up, forward);
  return forward * (-input.inputUD * speed) + right * (input.inputLR * speed);
}

}  // namespace

CharacterContext::CharacterContext(const CharacterContextSettings& settings, int32_t initialState)
    : settings_(settings), state_(initialState) {}

Vec3 CharacterContext::Update(const CharacterInput& input) {
  return Filter(input, Run(input, 0));
}

Vec3 CharacterContext::Run(const CharacterInput& input, int hops) {
  switch (state_) {
    case kCharacterJumping:
      return Jumping(input);
    case kCharacterInAir:
      return InAir(input, hops);
    case kCharacterClimbing:
      return Climbing(input, hops);
    default:
      return OnGround(input, hops);
  }
}

Vec3 CharacterContext::OnGround(const CharacterInput& input, int hops) {
  if (hops < kMaxHops) {
    const int32_t next = input.atLadder                               ? kCharacterClimbing
                         : input.wantJump                             ? kCharacterJumping
                         : input.surface.supportedState != kSupported ? kCharacterInAir
                                                                      : kCharacterOnGround;
    if (next != kCharacterOnGround) {
      state_ = next;
      return Run(input, hops + 1);
    }
  }
  const Vec3& up = input.up;
  const Vec3 relative = Horizontal(input.velocity - input.surface.velocity, up);
  const Vec3 wanted = WantedVelocity(input, settings_.groundSpeed);
  Vec3 velocity = MoveToward(relative, wanted, settings_.groundAcceleration * input.deltaTime);
  // Along the surface, keeping the horizontal speed: up a ramp as fast as on
  // the flat.
  const Vec3& normal = input.surface.normal;
  const float normalUp = Dot(normal, up);
  if (normalUp > 1e-3f) velocity = velocity - up * (Dot(velocity, normal) / normalUp);
  // Close the gap to the surface within this frame.
  velocity = velocity - up * (std::max(input.surface.distance, 0.0f) * input.invDeltaTime);
  return velocity + input.surface.velocity;
}

Vec3 CharacterContext::Jumping(const CharacterInput& input) {
  const float gravity = std::fabs(Dot(input.gravity, input.up));
  const float jumpSpeed = std::sqrt(2.0f * gravity * std::max(settings_.jumpHeight, 0.0f));
  state_ = kCharacterInAir;
  // Half a frame of gravity already: this frame's motion is then the mean of
  // its start and end speeds, and the apex lands on the jump height.
  return Horizontal(input.velocity, input.up) + input.up * jumpSpeed +
         Vertical(input.gravity, input.up) * (input.deltaTime * 0.5f);
}

Vec3 CharacterContext::InAir(const CharacterInput& input, int hops) {
  const Vec3& up = input.up;
  if (hops < kMaxHops) {
    if (input.atLadder) {
      state_ = kCharacterClimbing;
      return Run(input, hops + 1);
    }
    // Landed: supported and no longer moving away from the surface.
    const float rising = Dot(input.velocity - input.surface.velocity, up);
    if (input.surface.supportedState == kSupported && rising <= 1.0f) {
      state_ = kCharacterOnGround;
      return Run(input, hops + 1);
    }
  }
  Vec3 horizontal = MoveToward(Horizontal(input.velocity, up), WantedVelocity(input, settings_.airSpeed),
                               settings_.airAcceleration * input.deltaTime);
  if (input.surface.supportedState == kSliding) {
    // Pushing into a slope too steep to stand on would let the contacts
    // carry the body up it; only motion away from or along it is kept.
    const Vec3 away = Normalized(Horizontal(input.surface.normal, up));
    const float into = Dot(horizontal, away);
    if (into < 0.0f) horizontal = horizontal - away * into;
  }
  const Vec3 vertical = Vertical(input.velocity, up) + Vertical(input.gravity, up) * input.deltaTime;
  return horizontal + vertical;
}

Vec3 CharacterContext::Climbing(const CharacterInput& input, int hops) {
  if (hops < kMaxHops) {
    const bool downOntoGround = input.surface.supportedState == kSupported && input.inputUD >= 0.0f;
    if (!input.atLadder || downOntoGround) {
      state_ = input.atLadder ? kCharacterOnGround : kCharacterInAir;
      return Run(input, hops + 1);
    }
  }
  return input.up * (-input.inputUD * settings_.climbSpeed) + input.surface.velocity;
}

Vec3 CharacterContext::Filter(const CharacterInput& input, const Vec3& velocity) const {
  const Vec3& up = input.up;
  const Vec3 previous = Horizontal(input.velocity, up);
  const Vec3 target = previous + (Horizontal(velocity, up) - previous) * settings_.filterGain;
  Vec3 horizontal = MoveToward(previous, target, settings_.filterMaxAcceleration * input.deltaTime);
  horizontal = LimitLength(horizontal, settings_.filterMaxVelocity);
  return horizontal + Vertical(velocity, up);
}

}  // namespace platform::physics
