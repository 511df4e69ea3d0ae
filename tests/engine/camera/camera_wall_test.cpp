// The camera's wall ray against a real physics world: a model's collision
// box between the focus point and the eye pulls the eye in front of it.
#include "engine/camera/camera.h"
#include "engine/physics/physics_world.h"
#include "tests/engine/model/instance/model_fixture.h"

using namespace model_test;

namespace {

constexpr char kWall[] = R"(
model Wall 1000
collide box 0 Wall -500 -500 -300 500 500 -290
)";

class CameraWallTest : public ModelFixture {};

TEST_F(CameraWallTest, AWallKeepsTheEyeOnTheFocusSide) {
  AddModel("Wall.mdx", kWall);
  auto wall = Instance("Wall.mdx");
  wall->UpdateTransform();
  wall->Update(0.0f, Matrix{}, 1, 0);
  CVLPhysicsWorld world;
  world.CreateWorld({0, -1600, 0}, {-10000, -10000, -10000}, {10000, 10000, 10000});
  ASSERT_EQ(world.AddModelCollision(wall->Physics(), *wall, kLayerFixedA), 1);

  CVLCamera camera;
  camera.springOn = 0;
  camera.SetPhysicsWorld(&world);
  camera.Update(0.0f);
  EXPECT_NEAR(camera.Eye().z, -550.0f, 1e-3f);  // collision off: behind the wall
  camera.collisionOn = 1;
  camera.Update(0.0f);
  // The ray from the focus meets the wall's near face at z -290; the eye
  // stands 3 units nearer the focus along the ray.
  EXPECT_GT(camera.Eye().z, -290.0f);
  EXPECT_LT(camera.Eye().z, -285.0f);
  EXPECT_NEAR(camera.Eye().y / camera.Eye().z, 150.0f / -550.0f, 1e-3f);

  world.RemoveModelBodies(&wall->Physics());
  camera.Update(0.0f);
  EXPECT_NEAR(camera.Eye().z, -550.0f, 1e-3f);
}

}  // namespace
