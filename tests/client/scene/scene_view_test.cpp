// The scripts' view of the home scene's camera: motion codes set after
// clearing, zoom and rotation on the real camera, the drawing switch, and
// the web hooks.
#include "client/scene/scene_view.h"

#include <gtest/gtest.h>

#include "tests/client/scene/player_fixture.h"

namespace scene_test {
namespace {

// Fixture with a 640 by 480 view and no event sink. The home view holds the scene by reference.
class SceneViewTest : public PlayerFixture {
 protected:
  void SetUp() override {
    PlayerFixture::SetUp();
    scene_ = std::make_unique<CRVSceneManager>(bridge_, script_, &manager_, nullptr);
    scene_->InitView(640, 480);
    view_ = std::make_unique<CRVHomeView>(*scene_);
  }
  void TearDown() override {
    // The view is destroyed before the scene it refers to.
    view_.reset();
    scene_.reset();
    PlayerFixture::TearDown();
  }
  std::unique_ptr<CRVSceneManager> scene_;
  std::unique_ptr<CRVHomeView> view_;
};

TEST_F(SceneViewTest, CameraMotionZoomAndRotation) {
  CVLCamera& camera = scene_->Camera();
  // strafeFlag is preset to 3 to show that SetCameraMotion leaves it alone.
  camera.strafeFlag = 3;
  // Forward sets moveFlag to 1 and clears turnFlag to 0.
  view_->SetCameraMotion(kCameraMoveForward, 0);
  EXPECT_EQ(camera.moveFlag, 1);
  EXPECT_EQ(camera.turnFlag, 0);
  EXPECT_EQ(camera.strafeFlag, 3) << "only the move and the turn";
  // kCameraTurnLeft gives turnFlag 3 and keeps moveFlag.
  view_->RotateCamera(kCameraTurnLeft);
  EXPECT_EQ(camera.turnFlag, 3);
  EXPECT_EQ(camera.moveFlag, 1);
  const float yaw = camera.Yaw();
  camera.Update(0.02f);
  EXPECT_NE(camera.Yaw(), yaw) << "a turn yaws the camera";
  const float turned = camera.Yaw();
  // A turn code of 0 stops the turn, so the next update leaves the yaw unchanged.
  view_->RotateCamera(0);
  camera.Update(0.02f);
  EXPECT_EQ(camera.Yaw(), turned) << "stopped where it was";

  const float length = Vec3Length(camera.OrbitOffsetTarget());
  // Zoom clears both motion flags and shortens the orbit offset's target length.
  view_->ZoomCamera(100.0f);
  EXPECT_EQ(camera.moveFlag, 0);
  EXPECT_EQ(camera.turnFlag, 0);
  EXPECT_LT(Vec3Length(camera.OrbitOffsetTarget()), length) << "closer";
}

TEST_F(SceneViewTest, DrawingSwitchAndWebHooks) {
  view_->SetRenderHome(true);
  EXPECT_TRUE(scene_->RenderHome());
  EXPECT_TRUE(view_->RenderHome());
  view_->SetRenderHome(false);
  EXPECT_FALSE(scene_->RenderHome());
  // With no hooks set, PlayVideo answers false and PostWebMouse is dropped.
  EXPECT_FALSE(view_->PlayVideo("http://video.test/", false)) << "no web view";
  view_->PostWebMouse(true, 0x200, 0, 1, 2);  // goes nowhere
  std::vector<std::string> got;
  // The video hook records the url and, through the comma operator, returns autoInput, which
  // PlayVideo passes back.
  view_->SetWebHooks([&](const std::string& url, bool autoInput) { return got.push_back(url), autoInput; },
                     [&](bool player, uint32_t message, uint32_t, int32_t x, int32_t y) {
                       got.push_back(std::to_string(player) + " " + std::to_string(message) + " " +
                                     std::to_string(x) + " " + std::to_string(y));
                     });
  EXPECT_TRUE(view_->PlayVideo("http://video.test/", true));
  // 0x201 prints as 513, and player false prints as 0.
  view_->PostWebMouse(false, 0x201, 0, 3, 4);
  EXPECT_EQ(got, (std::vector<std::string>{"http://video.test/", "0 513 3 4"}));
  EXPECT_FALSE(view_->EditMode());
  // EditMode on the view reads the scene's edit mode.
  scene_->SetEditMode(true);
  EXPECT_TRUE(view_->EditMode());
}

}  // namespace
}  // namespace scene_test
