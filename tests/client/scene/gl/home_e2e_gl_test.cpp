// The demo user logs in to the stand-in server, enters their home and sees
// it: the home controller over the real scene, the demo content as the build
// staged it, models and textures on the OpenGL device (SDL's offscreen
// driver). The frame is written next to the build as home-screenshot.png.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>

#include "client/home/home_controller.h"
#include "client/im/im_controller.h"
#include "client/scene/home_scene_adapter.h"
#include "client/scene/rv_scene.h"
#include "client/scene/scene_edit_service.h"
#include "engine/core/texts.h"
#include "engine/model/render_presets.h"
#include "engine/resource/texture/texture.h"
#include "platform/gfx/fixed_function.h"
#include "platform/gfx/png_file.h"
#include "platform/gfx/render_states.h"
#include "tests/client/scene/gl/home_gl_client.h"
#include "tests/engine/resource/resource_fakes.h"
#include "tests/support/community_stand_in.h"
#include "tests/support/gl_window.h"
#include "tests/support/pump_frames.h"
#include "tests/support/recording_events.h"
#include "tests/support/shot_path.h"

using namespace home_gl_test;

namespace {

constexpr uint32_t kUserId = 1001;
constexpr int kWidth = 480, kHeight = 360;
constexpr gfx::Color kSky = 0xFF8090B0;

class HomeEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(window_.Open("home", kWidth, kHeight));
    environment_.device = window_.device();
    manager_.SetModelFactory([this] { return new Qmx::CVLQmxModel([this] { return window_.device(); }); });
    manager_.SetTextureFactory([this](int32_t mips) { return CVLTexture::Create(&environment_, mips); });

    host_.programFolder = "P\\";
    StageDemoContent(host_.files, scripts_);
    ASSERT_EQ(script_.Open([this](const char* path, std::string& bytes) {
      const auto found = scripts_.find(path);
      if (found == scripts_.end()) return E_FAIL;
      bytes = found->second;
      return S_OK;
    }),
              1);
    scene_ = std::make_unique<CRVSceneManager>(bridge_, script_, &manager_, &events_);
    scene_->InitView(kWidth, kHeight);
    scene_->SetRenderHome(true);  // as the UI asks once it enters a home
    adapter_ = std::make_unique<CRVHomeSceneAdapter>(*scene_, bridge_, &manager_, [] { return 0.0f; });

    ASSERT_TRUE(server_.Start());
    client_ = std::make_unique<Client>(server_.Port(), "demo", "demo", adapter_.get());
  }

  void TearDown() override {
    client_.reset();
    adapter_.reset();
    scene_.reset();
    Qmx::ReleaseSharedQuadBuffers();
    window_.Close();
  }

  // One frame of the client: the socket, the loaders, the scene.
  void Frame() {
    client_->Frame(1.0f / 60.0f);
    while (!host_.jobs.empty()) host_.RunNextJob();
    scene_->Step(1.0f / 60.0f);
  }
  bool Until(const std::function<bool()>& done) {
    return orv_test::PumpUntil(done, [this] { Frame(); });
  }

  gfx::Image Draw() {
    gfx::IDevice& d = *window_.device();
    d.Clear(0, nullptr, gfx::kClearTarget | gfx::kClearZBuffer, kSky, 1.0f, 0);
    d.BeginScene();
    d.SetRenderState(gfx::kRsCullMode, 3);
    d.SetTransform(gfx::kTsProjection, ToDevice(scene_->Camera().Projection()));
    d.SetTransform(gfx::kTsView, ToDevice(scene_->Camera().View()));
    scene_->DrawScene(d, 1.0f / 60.0f);
    d.EndScene();
    gfx::Image image;
    EXPECT_EQ(d.ReadBackBuffer(image), S_OK);
    return image;
  }

  orv::test::GlWindow window_;
  DeviceEnvironment environment_;
  VL3D::testing::FakeHost host_;
  CVLResManager manager_{&host_};
  std::map<std::string, std::string> scripts_;
  CRVSceneScript script_;
  CRVScriptBridge bridge_{script_};
  orv_test::RecordingEvents events_;
  std::unique_ptr<CRVSceneManager> scene_;
  std::unique_ptr<CRVHomeSceneAdapter> adapter_;
  orv::test::CommunityStandIn server_{{{"demo", "demo", kUserId}}};
  std::unique_ptr<Client> client_;
};

TEST_F(HomeEndToEnd, DemoUserEntersTheirHomeAndStandsOnItsFloor) {
  ASSERT_TRUE(Until([&] { return client_->Im().ImState() == CRVIMController::kLoggedIn; }));
  ASSERT_TRUE(client_->Im().EnterHome(kUserId, ""));
  ASSERT_TRUE(
      Until([&] { return client_->events.Count("OnEnterHomeOK") == 1 && scene_->ContainsAvatar(kUserId); }));
  ASSERT_TRUE(Until([&] { return scene_->SceneReady(); }));

  // The floor and the six pieces of the demo decoration, each with its body
  // but the teleporter, which people walk over.
  const auto& pieces = scene_->HomeObjects();
  ASSERT_EQ(pieces.size(), 7u);
  const char* names[] = {
      "home", "wall", "chair", "sofa", "\xb4\xb2", "\xb4\xab\xcb\xcd\xc6\xf7", "\xcf\xe0\xb2\xe1"};
  for (size_t i = 0; i < pieces.size(); ++i) {
    EXPECT_EQ(pieces[i]->Property(), names[i]);
    if (pieces[i]->Property() == VL3D::Texts::kTeleporter) {
      EXPECT_EQ(pieces[i]->Physics().bodies.count, 0);
    } else {
      EXPECT_EQ(pieces[i]->Physics().kind, kModelPhysicsFixed) << names[i];
      EXPECT_GT(pieces[i]->Physics().bodies.count, 0) << names[i];
    }
    EXPECT_EQ(pieces[i]->Position().y, kHomePieceHeight);
  }
  std::vector<std::string> percentages;
  for (const auto& e : events_.raised)
    if (e.name == "OnLoadingPercentChange") percentages.push_back(e.args[0]);
  ASSERT_FALSE(percentages.empty());
  EXPECT_EQ(percentages.back(), "d:100");

  // The avatar came in 40 above the floor and has landed on it.
  CRVPlayer* me = scene_->Avatars().at(kUserId);
  EXPECT_GT(me->Position().y, kHomePieceHeight + 10.0f);
  for (int frame = 0; frame < 120; ++frame) Frame();
  EXPECT_NEAR(me->Position().y, kHomePieceHeight, 2.0f);
  EXPECT_TRUE(me->IsReady());

  me->SetName("demo");
  me->ShowLabel("<hi>", 5.0f);
  for (int frame = 0; frame < 10; ++frame) Frame();
  // The label hangs centred over the head, inside the frame.
  EXPECT_EQ(me->Label().markup, "<p align=\"center\"><b>demo</b><BR>&lt;hi&gt;</p>");
  EXPECT_NEAR(me->Label().left + kLabelWidth / 2.0f, kWidth / 2.0f, 40.0f);
  EXPECT_GT(me->Label().top, -float(kLabelHeight));
  EXPECT_LT(me->Label().top, kHeight / 2.0f);
  const gfx::Image image = Draw();
  ASSERT_EQ(gfx::WritePngFile(image, orv_test::ShotPath("home-screenshot.png")), S_OK);
  // The avatar stands in the middle of the frame on the floor, and the home
  // fills a good part of the frame.
  EXPECT_NE(image.At(kWidth / 2, kHeight / 2) & 0xFFFFFF, kSky & 0xFFFFFF);
  EXPECT_NE(image.At(kWidth / 2, kHeight * 11 / 20) & 0xFFFFFF, kSky & 0xFFFFFF);
  int home = 0;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) home += (image.At(x, y) & 0xFFFFFF) != (kSky & 0xFFFFFF);
  EXPECT_GT(home, kWidth * kHeight / 3);
}

// The pick buffer tells which of the pieces whose boxes the ray meets is in
// front at the mouse: the chair before the wall, the wall beside it, and
// nothing over the sky. The buffer is written as home-pick-buffer.png.
TEST_F(HomeEndToEnd, ThePickBufferChoosesThePieceInFrontOfTheMouse) {
  ASSERT_TRUE(Until([&] { return client_->Im().ImState() == CRVIMController::kLoggedIn; }));
  ASSERT_TRUE(client_->Im().EnterHome(kUserId, ""));
  ASSERT_TRUE(Until([&] { return scene_->SceneReady() && scene_->ContainsAvatar(kUserId); }));
  scene_->ResetPickSurfaces(*window_.device());
  CRVHomeObject* chair = nullptr;
  CRVHomeObject* wall = nullptr;
  for (const auto& piece : scene_->HomeObjects()) {
    if (piece->Property() == "chair") chair = piece.get();
    if (piece->Property() == "wall") wall = piece.get();
  }
  ASSERT_TRUE(chair && wall);
  CVLCamera& camera = scene_->Camera();
  camera.followed = nullptr;
  camera.focus = chair->Position() + Vector3{60.0f, 60.0f, 0.0f};
  Frame();
  const auto screen = [&](Vector3 world) {
    camera.WorldToScreen(&world, {0, 0, kWidth, kHeight, 0.0f, 1.0f});
    return world;
  };
  const auto pickAt = [&](const Vector3& at) {
    scene_->UpdateMouse({}, kMouseMoveX, 1, static_cast<int32_t>(at.x), static_cast<int32_t>(at.y));
    Draw();
    return scene_->CurrentPick().object;
  };
  // The wall stands behind the chair's back: both boxes meet the ray.
  const Vector3 chairBack = screen(chair->Position() + Vector3{0.0f, 80.0f, 22.0f});
  const Vector3 wallAside = screen(wall->Position() + Vector3{80.0f, 150.0f, 0.0f});
  EXPECT_EQ(pickAt(wallAside), wall);
  EXPECT_EQ(pickAt({2.0f, 2.0f, 0.0f}), nullptr);  // the sky
  events_.raised.clear();
  EXPECT_EQ(pickAt(chairBack), chair);
  ASSERT_EQ(events_.Count("OnMouseOverFur"), 1);
  const std::vector<std::string> expected = {"u:" + std::to_string(chair->Value()),
                                             "u:180001",
                                             "u:" + std::to_string(chair->Index()),
                                             "s:chair",
                                             "u:3",
                                             "u:0",
                                             "d:" + std::to_string(static_cast<int32_t>(chairBack.x)),
                                             "d:" + std::to_string(static_cast<int32_t>(chairBack.y))};
  for (const auto& e : events_.raised)
    if (e.name == "OnMouseOverFur") {
      EXPECT_EQ(e.args, expected);
    }
  // The buffer holds the chair in its candidate's colour under the mouse.
  gfx::Image buffer;
  ASSERT_EQ(window_.device()->ReadRenderTarget(scene_->PickTarget(), buffer), S_OK);
  ASSERT_EQ(gfx::WritePngFile(buffer, orv_test::ShotPath("home-pick-buffer.png")), S_OK);
  EXPECT_EQ(buffer.width, 400u);
  EXPECT_EQ(buffer.height, 300u);
  const uint32_t under = buffer.At(static_cast<uint32_t>(chairBack.x / kWidth * 400),
                                   static_cast<uint32_t>(chairBack.y / kHeight * 300));
  EXPECT_EQ(under & 0xFFFF0000u, 0xFFFF0000u);
  EXPECT_GE(PickIndex(under), 0);
}

// The owner drags the chair across the room in edit mode and saves; the
// server keeps the edit, and after a visit elsewhere the home comes back
// with the chair where it was saved.
TEST_F(HomeEndToEnd, OwnerMovesAPieceSavesAndFindsItThereOnReturn) {
  ASSERT_TRUE(Until([&] { return client_->Im().ImState() == CRVIMController::kLoggedIn; }));
  auto enter = [&](uint32_t owner, int times) {
    EXPECT_TRUE(client_->Im().EnterHome(owner, ""));
    return Until([&] { return client_->events.Count("OnEnterHomeOK") == times && scene_->SceneReady(); });
  };
  ASSERT_TRUE(enter(kUserId, 1));
  for (int frame = 0; frame < 30; ++frame) Frame();
  CRVHomeEditor editor(*scene_, bridge_, *client_->home, [this] { return client_->UserId(); });
  CRVHomeEditor visitor(*scene_, bridge_, *client_->home, [] { return kUserId + 1; });
  EXPECT_FALSE(visitor.SetEditMode(true));  // not the visitor's home
  ASSERT_TRUE(editor.SetEditMode(true));
  ASSERT_EQ(scene_->EditObjects().size(), 7u);

  // The chair (value 2, third piece) follows the mouse to the front right.
  const CRVHomeObject* chair = scene_->EditObjects()[2].get();
  ASSERT_EQ(chair->Property(), "chair");
  const Vector3 before = chair->Position();
  ASSERT_TRUE(editor.Select(2, 180001, chair->Index(), true));
  ASSERT_TRUE(scene_->Dragging());
  scene_->EditMouse({1, 0, 0}, kMouseMoveX, 40, kWidth * 3 / 4, kHeight * 3 / 4);
  scene_->EditMouse({}, kMouseButtonLeft, 0, kWidth * 3 / 4, kHeight * 3 / 4);
  EXPECT_FALSE(scene_->Dragging());
  const Vector3 moved = chair->Position();
  EXPECT_GT(std::hypot(moved.x - before.x, moved.z - before.z), 50.0f);
  EXPECT_FLOAT_EQ(moved.y, kHomePieceHeight);
  for (int frame = 0; frame < 5; ++frame) Frame();
  const gfx::Image editing = Draw();
  ASSERT_EQ(gfx::WritePngFile(editing, orv_test::ShotPath("home-edit-screenshot.png")), S_OK);

  ASSERT_TRUE(editor.SaveHomeDeco());
  ASSERT_TRUE(Until([&] { return client_->events.Count("OnHomeDecoChangeReturn") == 1; }));
  EXPECT_EQ(client_->events.raised.back().args, std::vector<std::string>{"u:0"});
  EXPECT_FALSE(scene_->EditMode());
  ASSERT_EQ(scene_->HomeObjects().size(), 7u);
  EXPECT_EQ(scene_->HomeObjects()[2]->Position(), moved);
  EXPECT_GT(scene_->HomeObjects()[2]->Physics().bodies.count, 0);

  // Away to another home (the demo's, chair in its old place) and back.
  ASSERT_TRUE(enter(kUserId + 1, 2));
  ASSERT_TRUE(enter(kUserId, 3));
  const auto& pieces = scene_->HomeObjects();
  ASSERT_EQ(pieces.size(), 7u);
  EXPECT_EQ(pieces[0]->Property(), "\xb4\xab\xcb\xcd\xc6\xf7");  // the teleporter leads the home now
  CRVHomeObject* back = nullptr;
  for (const auto& piece : pieces)
    if (piece->GoodsId() == 180001) back = piece.get();
  ASSERT_NE(back, nullptr);
  EXPECT_NEAR(back->Position().x, moved.x, 0.01f);
  EXPECT_NEAR(back->Position().z, moved.z, 0.01f);
  EXPECT_EQ(back->Position().y, kHomePieceHeight);
  EXPECT_GT(back->Physics().bodies.count, 0);

  // The owner appears on the teleporter and stands on the floor.
  CRVPlayer* me = scene_->Avatars().at(kUserId);
  for (int frame = 0; frame < 120; ++frame) Frame();
  EXPECT_NEAR(me->Position().x, pieces[0]->Position().x, 2.0f);
  EXPECT_NEAR(me->Position().z, pieces[0]->Position().z, 2.0f);
  EXPECT_NEAR(me->Position().y, kHomePieceHeight, 2.0f);
  const gfx::Image image = Draw();
  ASSERT_EQ(gfx::WritePngFile(image, orv_test::ShotPath("home-edit-return-screenshot.png")), S_OK);
}

}  // namespace
