// Bodies of a World. The owner of a body holds it; destroying it takes it out
// of its world. A world that goes first detaches the bodies still in it, which
// stay valid (in no world) until their owners destroy them.
#pragma once
#include <memory>

#include "platform/physics/vec3.h"

class btCollisionShape;
class btRigidBody;

namespace platform::physics {

class World;

class Body {
 public:
  Body(const Body&) = delete;
  Body& operator=(const Body&) = delete;
  virtual ~Body();

  bool IsInWorld() const { return world_ != nullptr; }
  int Layer() const { return layer_; }

 protected:
  Body(World& world, std::unique_ptr<btCollisionShape> shape, std::unique_ptr<btRigidBody> body, int layer);

  btRigidBody& Rigid() const { return *body_; }
  World* CurrentWorld() const { return world_; }

 private:
  friend class World;
  void Detach();

  World* world_;
  std::unique_ptr<btCollisionShape> shape_;
  std::unique_ptr<btRigidBody> body_;
  int layer_;
};

// A body that never moves.
class FixedBody final : public Body {
 public:
  ~FixedBody() override;

 private:
  friend class World;
  FixedBody(World& world, std::unique_ptr<btCollisionShape> shape, std::unique_ptr<btRigidBody> body,
            int layer);
};

}  // namespace platform::physics
