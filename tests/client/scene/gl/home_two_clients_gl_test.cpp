// Two users in one home, each a client of its own over the real scene and
// the demo content on the OpenGL device (SDL's offscreen driver), against
// the stand-in community server: the owner walks by clicking the floor and
// the visitor sees the avatar arrive; the visitor clicks a chair's seat and
// sits, and the owner sees it. Each client's frame is written next to the
// build as home-two-*.png.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "client/scene/home_scene_adapter.h"
#include "client/scene/player_dispatcher.h"
#include "client/scene/rv_scene.h"
#include "client/scene/scene_clicks.h"
#include "client/scene/scene_script_functions.h"
#include "engine/model/render_presets.h"
#include "platform/gfx/fixed_function.h"
#include "platform/gfx/png_file.h"
#include "platform/gfx/render_states.h"
#include "tests/client/scene/gl/home_gl_client.h"
#include "tests/engine/resource/resource_fakes.h"
#include "tests/support/community_stand_in.h"
#include "tests/support/gl_window.h"
#include "tests/support/pump_frames.h"
#include "tests/support/shot_path.h"
#include "tools/crowd/crowd_visitor.h"

using namespace home_gl_test;

namespace {

constexpr uint32_t kOwner = 1001, kVisitor = 1002;
constexpr uint32_t kCrowdSize = 50, kFirstCrowdId = 2001;
constexpr int kWidth = 480, kHeight = 360;
constexpr gfx::Color kSky = 0xFF8090B0;
constexpr float kFrame = 1.0f / 60.0f;

float LevelDistance(const Vector3& a, const Vector3& b) {
  return std::hypot(a.x - b.x, a.z - b.z);
}

// One user's client: its scene state, scene, home controller and the
// dispatcher that reports its avatar's movement.
struct Side {
  Side(CVLResManager& manager, const std::map<std::string, std::string>& scripts, uint16_t port,
       const char* user, const char* password) {
    scene = std::make_unique<CRVSceneManager>(bridge, script, &manager, &events);
    // With the scene's functions, as the client opens it: the garden's
    // script lays out the lawn, the sky and the trees.
    script.Open(
        [&scripts](const char* path, std::string& bytes) {
          const auto found = scripts.find(path);
          if (found == scripts.end()) return E_FAIL;
          bytes = found->second;
          return S_OK;
        },
        SceneScriptFunctions(), scene.get());
    scene->InitView(kWidth, kHeight);
    scene->SetRenderHome(true);  // as the UI asks once it enters a home
    adapter = std::make_unique<CRVHomeSceneAdapter>(*scene, bridge, &manager, [] { return 0.0f; });
    adapter->SetCamera(&scene->Camera());
    client = std::make_unique<Client>(port, user, password, adapter.get());
    dispatcher.SetController(client->home.get());
    static_cast<CRVHomeAvatar*>(client->home->LocalAvatar())->Player().SetDispatcher(&dispatcher);
    clicks = std::make_unique<CRVHomeClicks>(*client->home);
    scene->SetClickTarget(clicks.get());
  }
  ~Side() {
    client.reset();
    adapter.reset();
    scene.reset();
  }
  CRVPlayer* Avatar(uint32_t userId) const {
    const auto found = scene->Avatars().find(userId);
    return found == scene->Avatars().end() ? nullptr : found->second;
  }
  Vector3 Screen(Vector3 world) const {
    scene->Camera().WorldToScreen(&world, {0, 0, kWidth, kHeight, 0.0f, 1.0f});
    return world;
  }
  void MouseTo(const Vector3& screen) {
    scene->UpdateMouse({}, kMouseMoveX, 1, static_cast<int32_t>(screen.x), static_cast<int32_t>(screen.y));
  }
  void ClickAt(const Vector3& screen) {
    ButtonStates down;
    down.left = 1;
    scene->UpdateMouse(down, kMouseButtonLeft, 0, static_cast<int32_t>(screen.x),
                       static_cast<int32_t>(screen.y));
  }

  CRVSceneScript script;
  CRVScriptBridge bridge{script};
  orv_test::RecordingEvents events;
  std::unique_ptr<CRVSceneManager> scene;
  std::unique_ptr<CRVHomeSceneAdapter> adapter;
  std::unique_ptr<Client> client;
  CRVPlayerGISDispather dispatcher;
  std::unique_ptr<CRVHomeClicks> clicks;
};

class HomeTwoClients : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(window_.Open("home", kWidth, kHeight));
    environment_.device = window_.device();
    manager_.SetModelFactory([this] { return new Qmx::CVLQmxModel([this] { return window_.device(); }); });
    manager_.SetTextureFactory([this](int32_t mips) { return CVLTexture::Create(&environment_, mips); });

    host_.programFolder = "P\\";
    StageDemoContent(host_.files, scripts_);

    server_.login.users = {{"demo", "demo", kOwner}, {"guest", "guest", kVisitor}};
    for (uint32_t k = 0; k < kCrowdSize; ++k)
      server_.login.users.push_back({"visitor" + std::to_string(k + 1), "crowd", kFirstCrowdId + k});
    ASSERT_TRUE(server_.Start());
    owner_ = std::make_unique<Side>(manager_, scripts_, server_.Port(), "demo", "demo");
    visitor_ = std::make_unique<Side>(manager_, scripts_, server_.Port(), "guest", "guest");
    for (Side* side : {owner_.get(), visitor_.get()}) side->scene->ResetPickSurfaces(*window_.device());
  }

  void TearDown() override {
    crowd_.clear();
    owner_.reset();
    visitor_.reset();
    Qmx::ReleaseSharedQuadBuffers();
    window_.Close();
  }

  // One frame of both clients: sockets, loaders, scenes.
  void Frame() {
    for (Side* side : {owner_.get(), visitor_.get()}) side->client->Frame(kFrame);
    for (auto& visitor : crowd_) {
      visitor->Poll();
      visitor->Step(kFrame);
    }
    while (!host_.jobs.empty()) host_.RunNextJob();
    for (Side* side : {owner_.get(), visitor_.get()}) side->scene->Step(kFrame);
  }
  bool Until(const std::function<bool()>& done, std::chrono::seconds guard = orv_test::kPumpHangGuard) {
    return orv_test::PumpUntil(
        done, [this] { Frame(); }, guard);
  }

  // Draws one client's frame (with its pick pass) and reads it back.
  gfx::Image Draw(Side& side) {
    gfx::IDevice& d = *window_.device();
    d.Clear(0, nullptr, gfx::kClearTarget | gfx::kClearZBuffer, kSky, 1.0f, 0);
    d.BeginScene();
    d.SetRenderState(gfx::kRsCullMode, 3);
    d.SetTransform(gfx::kTsProjection, ToDevice(side.scene->Camera().Projection()));
    d.SetTransform(gfx::kTsView, ToDevice(side.scene->Camera().View()));
    side.scene->DrawScene(d, kFrame);
    d.EndScene();
    gfx::Image image;
    EXPECT_EQ(d.ReadBackBuffer(image), S_OK);
    return image;
  }
  void Screenshot(Side& side, const char* name) {
    ASSERT_EQ(gfx::WritePngFile(Draw(side), orv_test::ShotPath(name)), S_OK);
  }

  orv::test::GlWindow window_;
  DeviceEnvironment environment_;
  VL3D::testing::FakeHost host_;
  CVLResManager manager_{&host_};
  std::map<std::string, std::string> scripts_;
  orv::test::CommunityStandIn server_;
  std::unique_ptr<Side> owner_, visitor_;
  std::vector<std::unique_ptr<crowd::CrowdVisitor>> crowd_;
};

TEST_F(HomeTwoClients, OneWalksByAClickAndTheOtherSitsAndEachSeesTheOther) {
  Side& owner = *owner_;
  Side& visitor = *visitor_;
  ASSERT_TRUE(Until([&] {
    return owner.client->Im().ImState() == CRVIMController::kLoggedIn &&
           visitor.client->Im().ImState() == CRVIMController::kLoggedIn;
  }));
  ASSERT_TRUE(owner.client->Im().EnterHome(kOwner, ""));
  ASSERT_TRUE(Until([&] { return owner.Avatar(kOwner) != nullptr && owner.scene->SceneReady(); }));
  ASSERT_TRUE(visitor.client->Im().EnterHome(kOwner, ""));
  ASSERT_TRUE(Until([&] {
    return visitor.scene->SceneReady() && visitor.Avatar(kOwner) && visitor.Avatar(kVisitor) &&
           owner.Avatar(kVisitor);
  }));
  for (int frame = 0; frame < 90; ++frame) Frame();  // both land on the floor
  CRVPlayer* walker = owner.Avatar(kOwner);
  CRVPlayer* walkerSeen = visitor.Avatar(kOwner);
  EXPECT_LT(LevelDistance(walker->Position(), walkerSeen->Position()), 1.0f);

  // The owner points at the floor and clicks: the pick pass finds no piece
  // there (or the floor, which walks), and the avatar runs to the point.
  const Vector3 start = walker->Position();
  const Vector3 target = start + Vector3{60.0f, 0.0f, -80.0f};  // clear floor
  const Vector3 screen = owner.Screen(target);
  ASSERT_TRUE(screen.x >= 0 && screen.x < kWidth && screen.y >= 0 && screen.y < kHeight);
  owner.MouseTo(screen);
  Draw(owner);
  const auto pick = owner.scene->CurrentPick();
  EXPECT_TRUE(pick.kind == kPickNone ||
              (pick.kind == kPickHomeObject && static_cast<CRVHomeObject*>(pick.object)->Index() == 0));
  owner.ClickAt(screen);
  EXPECT_EQ(owner.scene->ClickEffects().size(), 1u);
  for (int frame = 0; frame < 6; ++frame) Frame();
  Screenshot(owner, "home-two-owner-clicked.png");  // the ring where the avatar runs
  ASSERT_TRUE(
      Until([&] { return walker->Movement() == 0 && LevelDistance(walker->Position(), start) > 50; }));
  EXPECT_LT(LevelDistance(walker->Position(), target), 25.0f);
  EXPECT_TRUE(Until([&] { return owner.scene->ClickEffects().empty(); }));  // the ring has played
  // The visitor sees the run and its stop where the owner's avatar stopped.
  // Running on between the relayed start and stop, the copy passes that
  // point; only a copy that has stopped is where the owner's avatar is.
  ASSERT_TRUE(Until([&] {
    return walkerSeen->Movement() == 0 && LevelDistance(walkerSeen->Position(), walker->Position()) < 2.0f;
  }));
  EXPECT_NEAR(walkerSeen->Position().y, walker->Position().y, 5.0f);
  // A stopped copy stays stopped: the owner dances on the spot, and until
  // the visitor's copy dances too (everything relayed before has arrived),
  // the copy neither runs nor moves.
  const Vector3 stoppedAt = walkerSeen->Position();
  bool stayed = true;
  owner.client->home->DoHomeEmotion(0, "dance");
  ASSERT_TRUE(Until([&] {
    stayed = stayed && walkerSeen->Movement() == 0 && LevelDistance(walkerSeen->Position(), stoppedAt) < 1.0f;
    return walkerSeen->ActionName().rfind("dance", 0) == 0;
  }));
  EXPECT_TRUE(stayed);
  Screenshot(owner, "home-two-owner-walked.png");
  Screenshot(visitor, "home-two-visitor-walked.png");

  // The visitor looks at the chair, points at its seat and clicks.
  CRVHomeObject* chair = nullptr;
  for (const auto& piece : visitor.scene->HomeObjects())
    if (piece->Property() == "chair") chair = piece.get();
  ASSERT_NE(chair, nullptr);
  Vector3 seat;
  ASSERT_TRUE(
      AttachPointWorld(*chair, chair->Resource()->FindAttachmentIndex("attach_haunch"), seat, nullptr));
  CVLCamera& camera = visitor.scene->Camera();
  camera.followed = nullptr;
  camera.focus = chair->Position();
  Frame();
  const Vector3 seatOnScreen = visitor.Screen(seat);
  visitor.MouseTo(seatOnScreen);
  Draw(visitor);
  ASSERT_EQ(visitor.scene->CurrentPick().object, chair);
  Frame();  // the seat point under the mouse becomes the pick's part
  ASSERT_NE(visitor.scene->CurrentPick().part, kNoPart);
  EXPECT_EQ(visitor.events.Count("OnMouseOverFur"), 1);
  // The marker hangs on the seat until the mouse leaves it.
  EXPECT_NE(chair->AttachedChild(chair->Resource()->FindAttachmentIndex("attach_haunch")), nullptr);
  for (int frame = 0; frame < 3; ++frame) Frame();
  Screenshot(visitor, "home-two-visitor-seat-marked.png");
  visitor.ClickAt(seatOnScreen);
  CRVPlayer* sitter = visitor.Avatar(kVisitor);
  CRVPlayer* sitterSeen = owner.Avatar(kVisitor);
  ASSERT_TRUE(Until([&] { return sitter->Seated() && sitterSeen->Seated(); }));
  for (int frame = 0; frame < 30; ++frame) Frame();
  EXPECT_EQ(sitterSeen->SeatObject(), chair->Value());
  EXPECT_LT(LevelDistance(sitterSeen->Position(), chair->Position()), 30.0f);
  EXPECT_LT(LevelDistance(sitterSeen->Position(), sitter->Position()), 2.0f);
  Screenshot(owner, "home-two-owner-sat.png");
  Screenshot(visitor, "home-two-visitor-sat.png");
}

// The crowd of the crowd tool, logged in on the protocol, enters the
// owner's home and runs about its floor: the owner's client keeps every
// copy in the home and its own avatar on the floor where it stands (the
// copies appear on it and run through it without shoving it), and its frame
// shows the home, not the bare sky or a black window.
TEST_F(HomeTwoClients, FiftyVisitorsRunningAboutLeaveTheHomeInView) {
  Side& owner = *owner_;
  ASSERT_TRUE(Until([&] { return owner.client->Im().ImState() == CRVIMController::kLoggedIn; }));
  ASSERT_TRUE(owner.client->Im().EnterHome(kOwner, ""));
  ASSERT_TRUE(Until([&] { return owner.Avatar(kOwner) != nullptr && owner.scene->SceneReady(); }));
  for (int frame = 0; frame < 60; ++frame) Frame();  // the owner's avatar is down on the floor
  const Vector3 ownStart = owner.Avatar(kOwner)->Position();
  for (uint32_t k = 0; k < kCrowdSize; ++k) {
    crowd::VisitorConfig config;
    config.name = "visitor" + std::to_string(k + 1);
    config.password = "crowd";
    config.homeOwner = kOwner;
    config.seed = k + 1;
    crowd_.push_back(std::make_unique<crowd::CrowdVisitor>(config));
    ASSERT_TRUE(crowd_.back()->Connect("127.0.0.1", server_.Port()));
  }
  // Fifty logins and entries go through the server's thread and the owner's
  // model loads: on a loaded machine that outlasts the usual guard.
  ASSERT_TRUE(
      Until([&] { return owner.scene->Avatars().size() == kCrowdSize + 1; }, std::chrono::seconds(30)));
  CRVPlayer* own = owner.Avatar(kOwner);
  float lowestOwn = own->Position().y, lowestCopy = lowestOwn;
  uint32_t lowestCopyId = 0;
  for (int frame = 0; frame < 600; ++frame) {  // ten seconds of running about
    Frame();
    lowestOwn = std::min(lowestOwn, own->Position().y);
    for (const auto& [id, avatar] : owner.scene->Avatars()) {
      if (id != kOwner && avatar->Position().y < lowestCopy) {
        lowestCopy = avatar->Position().y;
        lowestCopyId = id;
      }
    }
  }
  uint32_t moves = 0;
  for (const auto& visitor : crowd_) moves += visitor->MovesSent();
  EXPECT_GT(moves, kCrowdSize * 10);
  Screenshot(owner, "home-crowd-owner.png");
  EXPECT_GT(lowestOwn, kHomePieceHeight - 10.0f);
  EXPECT_LT(LevelDistance(own->Position(), ownStart), 1.0f)
      << "pushed from (" << ownStart.x << ", " << ownStart.z << ") to (" << own->Position().x << ", "
      << own->Position().z << ")";
  EXPECT_GT(lowestCopy, kHomePieceHeight - 10.0f) << "user " << lowestCopyId;
  // The home's pieces are in view around the owner's avatar.
  Draw(owner);
  EXPECT_NE(owner.scene->VisibleObjects().count, 0);
  EXPECT_EQ(owner.scene->Camera().followed, own);
}

}  // namespace
