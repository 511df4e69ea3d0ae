// A character whose support and state the test sets; it records what the
// unit's movement step hands it.
#pragma once
#include <vector>

#include "engine/physics/unit_character.h"

namespace unit_test {

// Every field is public, so a test sets support and state directly and reads position and velocity
// back; each UpdateContext call appends its input to inputs and answers output unchanged.
class ScriptedCharacter final : public VL3D::UnitCharacter {
 public:
  VL3D::CharacterKeep keep;
  platform::physics::Vec3 position;
  platform::physics::Vec3 velocity;
  platform::physics::Vec3 output;  // what UpdateContext answers
  platform::physics::SurfaceInfo support;
  int32_t state = 0;
  std::vector<platform::physics::CharacterInput> inputs;

  ScriptedCharacter() {
    keep.verticalOffset = 19.0f;
    // Gravity of -1600 on y matches the world that the Bullet tests create.
    keep.gravity = {0, -1600, 0};
  }

  // Only supportedState is set; the rest stays as SurfaceInfo's default construction leaves it.
  static platform::physics::SurfaceInfo Surface(int32_t supportedState) {
    platform::physics::SurfaceInfo s;
    s.supportedState = supportedState;
    return s;
  }

  VL3D::CharacterKeep& Keep() override { return keep; }
  platform::physics::Vec3 BodyPosition() const override { return position; }
  void SetBodyPosition(const platform::physics::Vec3& p) override { position = p; }
  platform::physics::Vec3 BodyVelocity() const override { return velocity; }
  void SetBodyVelocity(const platform::physics::Vec3& v) override { velocity = v; }
  // The same support is answered every call until the test changes it.
  platform::physics::SurfaceInfo CheckSupport() override { return support; }
  platform::physics::Vec3 UpdateContext(const platform::physics::CharacterInput& input) override {
    inputs.push_back(input);
    return output;
  }
  int32_t State() const override { return state; }
};

}  // namespace unit_test
