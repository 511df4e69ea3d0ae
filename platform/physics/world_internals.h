// Inside the layer only: the Bullet objects behind a World.
#pragma once
#include <unordered_set>

#include "platform/physics/bullet_convert.h"
#include "platform/physics/world.h"

namespace platform::physics {

struct World::Impl {
  btDefaultCollisionConfiguration configuration;
  btCollisionDispatcher dispatcher{&configuration};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld dynamics{&dispatcher, &broadphase, &solver, &configuration};
  std::unordered_set<Body*> bodies;
};

}  // namespace platform::physics
