#include <gtest/gtest.h>

#include <map>

#include "client/scene/rv_scene.h"
#include "engine/model/render_presets.h"
#include "platform/gfx/render_states.h"
#include "tests/client/scene/player_fixture.h"

namespace scene_test {
namespace {

class SceneDrawTest : public PlayerFixture {
 protected:
  void SetUp() override {
    PlayerFixture::SetUp();
    scene_ = std::make_unique<CRVSceneManager>(bridge_, script_, &manager_, nullptr);
    scene_->InitView(640, 480);
    scene_->filtersA = {1, 2, 3};
    scene_->filtersB = {4, 5, 6};
    scene_->renderModel = [this](platform::gfx::IDevice&, CVLModel& model, float, int32_t pass) {
      log_.calls.push_back("Render " + names_[&model] + " " + std::to_string(pass));
    };
    scene_->renderEffects = [this](platform::gfx::IDevice&, CVLModel& model, float, bool ribbons) {
      log_.calls.push_back((ribbons ? "Ribbons " : "Particles ") + names_[&model]);
    };
    scene_->SetRenderHome(true);
  }
  void TearDown() override {
    scene_.reset();
    players_.clear();
    PlayerFixture::TearDown();
    Qmx::ReleaseSharedQuadBuffers();
  }

  // The demo model with the effect lines added.
  void WithEffects(const char* model, const char* lines) {
    AddModel(std::string("P\\Content\\models\\") + model + ".mdx",
             (SourceFile(std::string("content/models/") + model + ".txt") + lines).c_str());
  }
  CVLModel* Piece(const char* name, uint32_t goods, Vector3 at) {
    CRVHomeObject* object = scene_->CreateHomeObject(goods, 0, 1, at, {});
    names_[object] = name;
    return object;
  }
  CRVPlayer* Avatar(const char* name, uint32_t userId, Vector3 at) {
    players_.push_back(NewPlayer());
    CRVPlayer* player = players_.back().get();
    PlayerEntry entry;
    entry.userId = userId;
    entry.roleId = 1;
    entry.position = at;
    player->Enter(entry);
    scene_->AddAvatar(*player);
    names_[player] = name;
    return player;
  }
  void Ready() {
    while (!host_.jobs.empty()) host_.RunNextJob();
    scene_->Step(0.0f);
  }
  // The pass's calls that show its order: models drawn, lighting, sampler 0.
  std::vector<std::string> Draw() {
    log_.calls.clear();
    scene_->DrawScene(*device_, 0.016f);
    std::vector<std::string> out;
    for (const std::string& call : log_.calls) {
      if (call.rfind("Render ", 0) == 0 || call.rfind("Particles ", 0) == 0 ||
          call.rfind("Ribbons ", 0) == 0 || call.rfind("SetFVF ", 0) == 0 ||
          call.rfind("SetRenderState 137 ", 0) == 0 || call.rfind("SetSamplerState 0 ", 0) == 0 ||
          (call.rfind("Set", 0) == 0 && call.find("Light") != std::string::npos) ||
          call.rfind("LightEnable", 0) == 0 || call.rfind("SetMaterial", 0) == 0)
        out.push_back(call);
    }
    return out;
  }

  std::map<CVLModel*, std::string> names_;
  std::vector<std::unique_ptr<CRVPlayer>> players_;
  std::unique_ptr<CRVSceneManager> scene_;
};

// The sampler filters in the order the pass sets them (mip, mag, min), and
// those the opaque and blend presets set before.
const std::vector<std::string> kPresetFilters = {"SetSamplerState 0 7 2", "SetSamplerState 0 5 2",
                                                 "SetSamplerState 0 6 2"};
const std::vector<std::string> kObjectFilters = {"SetSamplerState 0 7 3", "SetSamplerState 0 5 5",
                                                 "SetSamplerState 0 6 4"};
const std::vector<std::string> kEnvironmentFilters = {"SetSamplerState 0 7 3", "SetSamplerState 0 5 2",
                                                      "SetSamplerState 0 6 1"};

// The vertex formats of skinned models and of the effects' quads.
const char* const kSkinnedVertices = "SetFVF 0000111C";
const char* const kQuadVertices = "SetFVF 00001148";

std::vector<std::string> Join(std::initializer_list<std::vector<std::string>> parts) {
  std::vector<std::string> out;
  for (const auto& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

TEST_F(SceneDrawTest, OpaqueNearestFirstBlendedFarthestFirstPickedFirstInBoth) {
  // Keys (|dx| + |dy| + |dz| from the eye): a < b < d = e < c; d and e
  // keep the order they came in. The sofa glows and trails, the beds trail,
  // and so does the avatar's hand.
  WithEffects("sofa",
              "particle 4 0 Glow at 0 90 0 texture 0 rate 10 life 1\n"
              "ribbon 5 0 Trail at 0 90 0 material 0 life 0.5 rate 10\n");
  WithEffects("bed", "ribbon 3 0 Trail at 0 80 0 material 0 life 0.5 rate 10\n");
  Piece("b", 180001, {0, 4, 200});
  Piece("a", 180001, {0, 4, 100});
  CVLModel* c = Piece("c", 180002, {0, 4, 300});
  Piece("d", 180003, {50, 4, 200});
  Piece("e", 180003, {-50, 4, 200});
  Avatar("me", 7, {0, 4, 0});
  Ready();
  scene_->SetPick({1, c, 0});
  // Lighting (off: no light), then opaque pieces nearest first with the
  // picked one and the avatars ahead, then blended pieces farthest first,
  // then the effects over the quads: the pieces' particles, their ribbons,
  // the avatars' ribbons.
  EXPECT_EQ(Draw(),
            Join({{"SetRenderState 137 0", kSkinnedVertices},
                  kPresetFilters,
                  kObjectFilters,
                  {"Render c 0", "Render me 0", "Render a 0", "Render b 0", "Render d 0", "Render e 0"},
                  kEnvironmentFilters,
                  kPresetFilters,
                  {"SetRenderState 137 0"},
                  kEnvironmentFilters,
                  kObjectFilters,
                  {"Render c 1", "Render e 1", "Render d 1", "Render b 1", "Render a 1", "Render me 1"},
                  kEnvironmentFilters,
                  {kQuadVertices, "Particles c", "Ribbons c", "Ribbons d", "Ribbons e", "Ribbons me"}}));
  ASSERT_EQ(scene_->VisibleObjects().count, 4);  // the picked one is not in the list

  // A picked piece out of view is still drawn in its slot, and effects
  // are drawn in or out of view.
  c->SetPosition({0, 4, -5000});
  c->UpdateTransform();
  const std::vector<std::string> calls = Draw();
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "Render c 0"), 1);
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "Render c 1"), 1);
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "Particles c"), 1);
}

// An avatar with no particles of its own carries an item that has some:
// the avatar joins the particle list, so the item's flame is drawn.
TEST_F(SceneDrawTest, AnEffectOnACarriedItemIsDrawnWithItsCarrier) {
  AddModel("P\\Content\\models\\torch.mdx",
           "model Torch 5\nsequence burn 0 1000\ntexture Textures\\wood.dds\nmaterial 0\ngeoset 0\n"
           "box 0 0 0 1 1 4 group 0\ngroups 0\nbone 0 -1 Torch at 0 0 0\n"
           "attach 1 0 attach_grip at 0 0 0\n"
           "particle 2 0 Flame at 0 0 4 texture 0 rate 20 life 5 speed 0\n");
  CRVPlayer* me = Avatar("me", 7, {0, 4, 0});
  Ready();
  std::vector<std::string> calls = Draw();
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "Particles me"), 0);
  ASSERT_EQ(me->AttachModel("attach_haunch", "attach_grip", "P\\Content\\models\\torch.mdx", 0), 1);
  Ready();
  calls = Draw();
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "Particles me"), 1);
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "Ribbons me"), 1);
}

TEST_F(SceneDrawTest, PickedAvatarIsDrawnTwiceAndEditModeDrawsEditObjectsAndAvatars) {
  CVLModel* piece = Piece("piece", 180001, {0, 4, 100});
  CRVPlayer* me = Avatar("me", 7, {0, 4, 0});
  Ready();
  scene_->SetPick({2, me, 0});
  const std::vector<std::string> calls = Draw();
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "Render me 0"), 2);

  scene_->SwitchEditMode(true);
  ASSERT_EQ(scene_->EditObjects().size(), 1u);
  piece = scene_->EditObjects()[0].get();  // the home's piece as edited
  names_[piece] = "piece";
  Ready();
  scene_->SetPick({3, piece, 0});
  const std::vector<std::string> edit = Draw();
  // The avatar stays in the picture (once: it is not the pick now); the
  // home's own piece gives way to its edited copy.
  EXPECT_EQ(std::count(edit.begin(), edit.end(), "Render me 0"), 1);
  EXPECT_EQ(std::count(edit.begin(), edit.end(), "Render me 1"), 1);
  EXPECT_EQ(std::count(edit.begin(), edit.end(), "Render piece 0"), 1);  // in the picked slot
  EXPECT_EQ(scene_->VisibleObjects().count, 0);
  // A picked edit object out of view is not drawn at all.
  piece->SetPosition({0, 4, -5000});
  piece->UpdateTransform();
  const std::vector<std::string> away = Draw();
  EXPECT_EQ(std::count(away.begin(), away.end(), "Render piece 0"), 0);
}

TEST_F(SceneDrawTest, NothingIsDrawnWithoutTheHomeRenderingFlag) {
  CVLModel* piece = Piece("piece", 180001, {0, 4, 100});
  Ready();
  bool picked = false;
  scene_->HitRecords().Append(kPickHomeObject, piece, kNoPart);
  scene_->pickPass = [&picked](platform::gfx::IDevice&) { picked = true; };
  scene_->SetRenderHome(false);
  log_.calls.clear();
  EXPECT_EQ(scene_->DrawScene(*device_, 0.016f), 0);
  EXPECT_TRUE(log_.calls.empty());
  EXPECT_FALSE(picked);
  scene_->SetRenderHome(true);
  scene_->DrawScene(*device_, 0.016f);
  EXPECT_TRUE(picked);
}

TEST_F(SceneDrawTest, LightsAreHandedOverFromTheFirstSlotAndTheRestTurnedOff) {
  Ready();
  scene_->SetLighting(true);
  // No light: lighting stays off and no material is set.
  EXPECT_EQ(Draw(), Join({{"LightEnable 0 0", "LightEnable 1 0", "LightEnable 2 0", "LightEnable 3 0",
                           "LightEnable 4 0", "LightEnable 5 0", "SetRenderState 137 0", kSkinnedVertices},
                          kPresetFilters,
                          kObjectFilters,
                          kEnvironmentFilters,
                          kPresetFilters,
                          {"SetRenderState 137 0"},
                          kEnvironmentFilters,
                          kObjectFilters,
                          kEnvironmentFilters}));
  scene_->AddDirLight(0, -1, 0);
  scene_->AddPointLight(0, 100, 0);
  std::vector<std::string> two = Draw();
  two.resize(9);
  EXPECT_EQ(two, (std::vector<std::string>{"SetLight 0 3", "LightEnable 0 1", "SetLight 1 1",
                                           "LightEnable 1 1", "LightEnable 2 0", "LightEnable 3 0",
                                           "LightEnable 4 0", "LightEnable 5 0", "SetRenderState 137 1"}));
  for (int i = 0; i < 7; ++i) scene_->AddDirLight(1, -1, 0);
  const std::vector<std::string> nine = Draw();
  // The scene's material only: no avatar needs the model material.
  const std::vector<std::string> lit = Draw();
  EXPECT_EQ(std::count(lit.begin(), lit.end(), "SetMaterial"), 1);
  EXPECT_EQ(std::count(nine.begin(), nine.end(), "SetLight 7 3"), 1);
  EXPECT_EQ(std::count(nine.begin(), nine.end(), "SetLight 8 3"), 0);  // a device takes 8
  EXPECT_EQ(std::count_if(nine.begin(), nine.end(),
                          [](const std::string& call) {
                            return call.rfind(" 0") == call.size() - 2 && call.rfind("LightEnable", 0) == 0;
                          }),
            0);
}

// Opaque avatars and pieces are drawn together nearest first, each with its
// material (lit: the model material for avatars, the scene's for pieces);
// the blended pass keeps pieces farthest first and the avatars after them
// in the avatars' order.
TEST_F(SceneDrawTest, OpaqueAvatarsAndPiecesInterleaveNearestFirst) {
  Piece("near", 180001, {0, 4, 100});
  Piece("far", 180001, {0, 4, 400});
  Avatar("middle", 7, {0, 4, 250});
  Avatar("farthest", 3, {0, 4, 600});
  Ready();
  scene_->SetLighting(true);
  scene_->AddDirLight(0, -1, 0);
  std::vector<std::string> calls = Draw();
  std::vector<std::string> order;
  for (const std::string& call : calls) {
    if (call.rfind("Render ", 0) == 0 || call == "SetMaterial") order.push_back(call);
  }
  EXPECT_EQ(order, (std::vector<std::string>{"SetMaterial", "Render near 0", "SetMaterial", "Render middle 0",
                                             "SetMaterial", "Render far 0", "SetMaterial",
                                             "Render farthest 0", "SetMaterial", "Render far 1",
                                             "Render near 1", "Render farthest 1", "Render middle 1"}));
}

}  // namespace
}  // namespace scene_test
