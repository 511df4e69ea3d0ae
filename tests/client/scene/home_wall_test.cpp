// The demo's back wall (10 units thick) holds the avatar at every frame
// time a loaded machine runs the home at: held W and a run to a clicked
// point behind it end at the wall, and a run whose straight way meets the
// wall near its end slides along it and goes round the end, never through.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "client/scene/rv_scene.h"
#include "client/scene/scene_script_functions.h"
#include "tests/client/scene/player_fixture.h"
#include "tests/support/recording_events.h"

namespace scene_test {
namespace {

// The wall as the demo home places it: its collision box spans x -200..200
// and z 185..195.
constexpr float kWallHalfWidth = 200.0f;
constexpr float kWallFront = 185.0f;
constexpr float kWallBack = 195.0f;
// The screen before it spans x -66..66 and z 180..184.
constexpr float kScreenFront = 180.0f;
constexpr float kBodyRadius = 20.0f;

// How far a body standing at the point reaches into the wall's footprint
// (negative: clear of it).
float DepthInWall(const Vector3& p) {
  const float outX = std::fabs(p.x) - kWallHalfWidth;
  const float outZ = std::max(kWallFront - p.z, p.z - kWallBack);
  if (outX <= 0.0f && outZ <= 0.0f) return kBodyRadius - std::max(outX, outZ);
  return kBodyRadius - std::hypot(std::max(outX, 0.0f), std::max(outZ, 0.0f));
}

class HomeWallTest : public PlayerFixture {
 protected:
  void SetUp() override {
    PlayerFixture::SetUp();
    AddModel("P\\Content\\models\\screen.mdx", SourceFile("content/models/screen.txt").c_str());
  }

  // A new scene of the floor, the wall and the screen, loaded, without
  // avatars.
  void BuildWalledHome() {
    LeaveHome();
    scene_ = std::make_unique<CRVSceneManager>(bridge_, script_, &manager_, &events_);
    scene_->InitView(640, 480);
    // The garden's lawn lies behind the wall, as in the demo: an avatar that
    // got through would stand there.
    ASSERT_EQ(script_.Open(ScriptReader(), SceneScriptFunctions(), scene_.get()), 1);
    HomeDecoration home;
    home.sceneGoodsId = 160000;
    home.homeGoodsId = 170058;
    home.objects = {{180004, {0, 0, 190}, {}, 1}, {180006, {0, 0, 180}, {}, 2}};
    const std::vector<uint8_t> decoration = WriteHomeDecoration(home);
    scene_->BuildHome(decoration.data(), static_cast<uint32_t>(decoration.size()));
    scene_->Step(0.0f);
    while (!host_.jobs.empty()) {
      host_.RunNextJob();
      scene_->Step(0.0f);
    }
    ASSERT_TRUE(scene_->SceneReady());
  }
  void LeaveHome() {
    if (player_) scene_->RemoveAvatar(player_->UserId());
    player_.reset();
    scene_.reset();
  }
  void TearDown() override {
    LeaveHome();
    PlayerFixture::TearDown();
  }

  // An avatar standing still on the floor at the point, facing +z.
  CRVPlayer& StandAt(const Vector3& point) {
    player_ = NewPlayer();
    player_->SetPositionAndDirection(point, {0, 0, 1});
    EXPECT_EQ(scene_->AddAvatar(*player_), 1);
    for (int frame = 0; frame < 30; ++frame) scene_->Step(1.0f / 60.0f);
    return *player_;
  }

  orv_test::RecordingEvents events_;
  std::unique_ptr<CRVSceneManager> scene_;
  std::unique_ptr<CRVPlayer> player_;
};

TEST_F(HomeWallTest, HeldRunsAndRunsToPointsBehindTheBackWallNeverPassThroughIt) {
  enum class Way { kHeldW, kRunTo };
  struct Case {
    const char* what;
    Way way;
    Vector3 start;
    Vector3 clicked;  // for a run: the floor point a click gives (y 104)
    // Where it ends: pressed against a face (z), or arrived past the end.
    float stopsAtZ;
  };
  constexpr float kPastTheEnd = 0.0f;
  const Case cases[] = {
      {"W held into the wall", Way::kHeldW, {-100, kHomePieceHeight, 0}, {}, kWallFront - kBodyRadius},
      // The screen hangs before the wall, thinner still (4 units).
      {"W held into the screen", Way::kHeldW, {0, kHomePieceHeight, 0}, {}, kScreenFront - kBodyRadius},
      // A click on the lawn right behind the wall: the blocked run stops.
      {"run to a point behind the wall",
       Way::kRunTo,
       {-100, kHomePieceHeight, 0},
       {-100, 104, 420},
       kWallFront - kBodyRadius},
      // The reported click: the straight way meets the wall about 60 units
      // from its end, so the avatar slides along it and goes round.
      {"run to a point behind the wall's end",
       Way::kRunTo,
       {0, kHomePieceHeight, 0},
       {-312, 104, 422},
       kPastTheEnd},
  };
  for (const float step : {0.016f, 0.05f, 0.1f, 0.17f}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(::testing::Message() << c.what << " at frames of " << step << " s");
      ASSERT_NO_FATAL_FAILURE(BuildWalledHome());
      CRVPlayer& avatar = StandAt(c.start);
      ASSERT_EQ(c.way == Way::kHeldW ? avatar.RunForward() : avatar.RunTo(c.clicked), 1);
      float deepest = -kBodyRadius;
      const int frames = static_cast<int>(8.0f / step);
      for (int frame = 0; frame < frames; ++frame) {
        scene_->Step(step);
        deepest = std::max(deepest, DepthInWall(avatar.Position()));
        if (c.way == Way::kRunTo && avatar.Movement() == kUnitMoveNone) break;
      }
      EXPECT_LT(deepest, 1.0f);
      const Vector3 end = avatar.Position();
      EXPECT_EQ(avatar.Movement(), c.way == Way::kHeldW ? kUnitMoveRun : kUnitMoveNone);
      if (c.stopsAtZ != kPastTheEnd) {
        EXPECT_NEAR(end.z, c.stopsAtZ, 1.0f);
      } else {
        EXPECT_GT(end.z, kWallBack + kBodyRadius);
        EXPECT_LT(end.x, -kWallHalfWidth - kBodyRadius);
      }
    }
  }
}

}  // namespace
}  // namespace scene_test
