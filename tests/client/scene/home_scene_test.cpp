#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>
#include <vector>

#include "client/scene/rv_scene.h"
#include "client/scene/scene_script_functions.h"
#include "tests/client/scene/player_fixture.h"
#include "tests/support/recording_events.h"

namespace scene_test {
namespace {

using model_test::ExpectNear;

std::vector<uint8_t> DemoDecoration() {
  HomeDecoration d;
  d.homeGoodsId = 170058;
  d.objects = {{180001, {-100, 0, 80}, {}, 1},
               {180002, {100, 0, 120}, {0, 0.7071068f, 0, 0.7071068f}, 2},
               {180003, {0, 0, 150}, {}, 3},
               {999999, {0, 0, 0}, {}, 4}};  // goods the scripts do not know: left out
  return WriteHomeDecoration(d);
}

class HomeSceneTest : public PlayerFixture {
 protected:
  void SetUp() override {
    PlayerFixture::SetUp();
    scene_ = std::make_unique<CRVSceneManager>(bridge_, script_, &manager_, &events_);
    scene_->InitView(640, 480);
  }
  void TearDown() override {
    scene_.reset();
    PlayerFixture::TearDown();
  }

  std::vector<std::string> Raised(const char* name) {
    std::vector<std::string> out;
    for (const auto& e : events_.raised)
      if (e.name == name) out.push_back(e.args.empty() ? "" : e.args[0]);
    return out;
  }

  // Loads every queued file, one at a time, stepping the scene after each.
  void LoadAll() {
    scene_->Step(0.0f);
    while (!host_.jobs.empty()) {
      host_.RunNextJob();
      scene_->Step(0.0f);
    }
  }

  // The home built and loaded, and an avatar in it above its floor.
  std::unique_ptr<CRVPlayer> AvatarInTheDemoHome() {
    const std::vector<uint8_t> decoration = DemoDecoration();
    scene_->BuildHome(decoration.data(), static_cast<uint32_t>(decoration.size()));
    LoadAll();
    auto player = NewPlayer();
    player->SetPosition({0, 60, -100});
    EXPECT_EQ(scene_->AddAvatar(*player), 1);
    return player;
  }

  orv_test::RecordingEvents events_;
  std::unique_ptr<CRVSceneManager> scene_;
};

TEST_F(HomeSceneTest, DecorationBuildsTheHomeAndLoadsWithRisingPercentagesThenCollision) {
  const std::vector<uint8_t> decoration = DemoDecoration();
  scene_->BuildHome(decoration.data(), static_cast<uint32_t>(decoration.size()));
  ASSERT_EQ(scene_->HomeObjects().size(), 4u);  // the home model and three of the four objects
  EXPECT_EQ(scene_->HomeObjects()[0]->GoodsId(), 170058u);
  EXPECT_EQ(scene_->HomeObjects()[3]->Property(), "\xb4\xb2");
  EXPECT_EQ(scene_->HomeObjects()[3]->Index(), 3u);
  for (const auto& object : scene_->HomeObjects()) EXPECT_EQ(object->Position().y, kHomePieceHeight);
  EXPECT_EQ(scene_->SceneScriptPath(), "Content\\objlib\\scene\\garden.lua");
  EXPECT_EQ(Raised("OnStartLoadingScene"), (std::vector<std::string>{"d:0", "d:0"}));
  EXPECT_TRUE(scene_->Loading());
  EXPECT_FALSE(scene_->SceneReady());

  LoadAll();
  const std::vector<std::string> percentages = Raised("OnLoadingPercentChange");
  ASSERT_FALSE(percentages.empty());
  EXPECT_EQ(percentages.back(), "d:100");
  for (size_t i = 1; i < percentages.size(); ++i)
    EXPECT_LT(std::stoi(percentages[i - 1].substr(2)), std::stoi(percentages[i].substr(2)));
  EXPECT_FALSE(scene_->Loading());
  EXPECT_TRUE(scene_->SceneReady());
  for (const auto& object : scene_->HomeObjects()) {
    EXPECT_EQ(object->Physics().kind, kModelPhysicsFixed) << object->Property();
    EXPECT_GT(object->Physics().bodies.count, 0) << object->Property();
  }
}

TEST_F(HomeSceneTest, AvatarFallsOntoTheFloorAndStaysThere) {
  auto player = AvatarInTheDemoHome();
  EXPECT_EQ(scene_->AddAvatar(*player), 0);  // one entry per user
  ASSERT_NE(player->Character(), nullptr);
  for (int frame = 0; frame < 180; ++frame) scene_->Step(1.0f / 60.0f);
  EXPECT_NEAR(player->Position().y, kHomePieceHeight, 2.0f);
  EXPECT_NEAR(player->Position().z, -100.0f, 1.0f);
  scene_->RemoveAvatar(player->UserId());
  EXPECT_EQ(player->Character(), nullptr);
}

class RecordingDispatcher final : public CVLUnitGISDispather {
 public:
  void OnRun(int32_t start, const Vector3& position, const Vector3&) override {
    told.push_back({start, position});
  }
  void OnWalk(int32_t, const Vector3&, const Vector3&) override {}
  void OnWalkBackward(int32_t, const Vector3&, const Vector3&) override {}
  void OnJump(int32_t, const Vector3&, const Vector3&) override {}
  void OnTurnLeft(int32_t, const Vector3&, const Vector3&) override {}
  void OnTurnRight(int32_t, const Vector3&, const Vector3&) override {}
  std::vector<std::pair<int32_t, Vector3>> told;  // run starts and stops
};

// The avatar sits on the chair (its model on the seat, its body beside the
// chair), then runs to a point: it stands up beside the chair, not back
// where it stood before it sat, reports the run from there and never sinks
// below the floor on the way.
TEST_F(HomeSceneTest, SeatedAvatarStandsUpBesideItsSeatAndRunsOnTheFloor) {
  auto player = AvatarInTheDemoHome();
  RecordingDispatcher dispatcher;
  player->SetDispatcher(&dispatcher);
  for (int frame = 0; frame < 120; ++frame) scene_->Step(1.0f / 60.0f);
  const Vector3 stood = player->Position();
  ASSERT_NEAR(stood.y, kHomePieceHeight, 2.0f);

  const CRVHomeObject& chair = *scene_->HomeObjects()[1];  // value 1, index 1
  player->Sit(chair.Value(), chair.Index());
  for (int frame = 0; frame < 30; ++frame) scene_->Step(1.0f / 60.0f);
  // The model stands on the chair's floor but for the hips resting a
  // thigh's half thickness (7) above the seat.
  ExpectNear(player->Position(), chair.Position() + Vector3{0.0f, 7.0f, 0.0f}, 1.0f);

  const Vector3 target{60, kHomePieceHeight, -40};
  ASSERT_EQ(player->RunTo(target), 1);
  EXPECT_FALSE(player->Seated());
  const Vector3 up = player->Position();
  const float fromChair = std::hypot(up.x - chair.Position().x, up.z - chair.Position().z);
  EXPECT_GT(fromChair, 30.0f);  // out of the chair's box
  EXPECT_LT(fromChair, 70.0f);
  EXPECT_GT(std::hypot(up.x - stood.x, up.z - stood.z), 50.0f);
  ASSERT_EQ(dispatcher.told.size(), 1u);
  ExpectNear(dispatcher.told[0].second, up, 1.0f);
  float lowest = player->Position().y;
  for (int frame = 0; frame < 240 && player->Movement() != 0; ++frame) {
    scene_->Step(1.0f / 60.0f);
    lowest = std::min(lowest, player->Position().y);
  }
  EXPECT_EQ(player->Movement(), 0);
  EXPECT_GT(lowest, kHomePieceHeight - 2.0f);
  EXPECT_LT(std::hypot(player->Position().x - target.x, player->Position().z - target.z), 5.0f);
  scene_->RemoveAvatar(player->UserId());
}

// Off the floor the lawn carries the avatar; one that is below any ground
// all the same (pushed through it) is put back at the start point, stopped.
TEST_F(HomeSceneTest, AvatarWalksOffTheFloorOntoTheLawnAndOneBelowTheWorldComesBack) {
  // The garden's script lays out the lawn through the scene's functions.
  ASSERT_EQ(script_.Open(ScriptReader(), SceneScriptFunctions(), scene_.get()), 1);
  auto player = AvatarInTheDemoHome();
  for (int frame = 0; frame < 60; ++frame) scene_->Step(1.0f / 60.0f);

  const Vector3 target{0, kHomePieceHeight, -600};  // 4 metres past the floor's edge
  ASSERT_EQ(player->RunTo(target), 1);
  for (int frame = 0; frame < 600 && player->Movement() != 0; ++frame) scene_->Step(1.0f / 60.0f);
  for (int frame = 0; frame < 60; ++frame) scene_->Step(1.0f / 60.0f);
  EXPECT_EQ(player->Movement(), 0);
  EXPECT_NEAR(player->Position().y, -1.0f, 2.0f);  // the lawn's top
  EXPECT_LT(std::hypot(player->Position().x - target.x, player->Position().z - target.z), 10.0f);

  player->RunForward();
  player->SetPositionAndDirection({0, -5000, 0}, {1, 0, 0});
  scene_->Step(1.0f / 60.0f);
  EXPECT_EQ(player->Movement(), 0);
  ExpectNear(player->Position(), {0, kHomePieceHeight, 0}, 1.0f);  // no teleporter: the middle
  for (int frame = 0; frame < 60; ++frame) scene_->Step(1.0f / 60.0f);
  EXPECT_NEAR(player->Position().y, kHomePieceHeight, 2.0f);
  scene_->RemoveAvatar(player->UserId());
}

TEST_F(HomeSceneTest, ShortDecorationAndMissingGoodsFallBackToTheDefaults) {
  const std::vector<uint8_t> decoration = DemoDecoration();
  scene_->BuildHome(decoration.data(), 55);
  ASSERT_EQ(scene_->HomeObjects().size(), 1u);
  EXPECT_EQ(scene_->HomeObjects()[0]->GoodsId(), 170058u);
  ExpectNear(scene_->HomeObjects()[0]->Position(), {0, kHomePieceHeight, 0});
  EXPECT_EQ(scene_->SceneGoodsId(), 160000u);

  // Without any rules the fallbacks have no goods texts: nothing is loaded.
  CRVSceneScript bare;
  bare.Open([](const char*, std::string&) { return E_FAIL; });
  CRVScriptBridge bareBridge(bare);
  orv_test::RecordingEvents events;
  CRVSceneManager empty(bareBridge, bare, &manager_, &events);
  EXPECT_EQ(empty.EnterScene(5, 0, 0, 0), 0);
  empty.BuildHome(decoration.data(), static_cast<uint32_t>(decoration.size()));
  EXPECT_TRUE(empty.HomeObjects().empty());
  // Nothing to load reports 100 at once.
  empty.Step(0.0f);
  ASSERT_FALSE(events.raised.empty());
  EXPECT_EQ(events.raised.back().name, "OnLoadingPercentChange");
  EXPECT_EQ(events.raised.back().args, (std::vector<std::string>{"d:100"}));
}

TEST_F(HomeSceneTest, EditModeScriptIsNotReloadedWithoutForce) {
  files_["Content\\objlib\\scene\\edit.lua"] = "edits = (edits or 0) + 1";
  scene_->SetEditMode(true);
  EXPECT_EQ(scene_->EnterScene(160000, 0, 0, 0), 0);  // the kind must match the mode
  EXPECT_EQ(scene_->StartLoading("Content\\objlib\\scene\\edit.lua", 1, 0), 1);
  const size_t raised = events_.raised.size();
  EXPECT_EQ(scene_->StartLoading("CONTENT\\objlib\\scene\\EDIT.lua", 1, 0), 1);
  EXPECT_EQ(events_.raised.size(), raised);
  EXPECT_EQ(scene_->StartLoading("Content\\objlib\\scene\\edit.lua", 1, 1), 1);
  EXPECT_EQ(events_.raised.size(), raised + 1);
  lua_getglobal(script_.State(), "edits");
  EXPECT_EQ(lua_tointeger(script_.State(), -1), 2);
  lua_pop(script_.State(), 1);
}

}  // namespace
}  // namespace scene_test
