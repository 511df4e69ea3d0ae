// Home pieces from goods: a goods' "data1" names its kind (the teleporter is
// known by it) and its "data2" is its file; the edit service's teleporter and
// scene from the bag, or the defaults when the bag does not give one.
#include <gtest/gtest.h>

#include "client/scene/rv_scene.h"
#include "client/scene/scene_edit_service.h"
#include "engine/core/texts.h"
#include "tests/client/home/home_test_support.h"
#include "tests/client/scene/player_fixture.h"
#include "tests/support/recording_events.h"

namespace scene_test {
namespace {

constexpr uint32_t kHome = 170058, kChair = 180001, kPortal = 180005;
constexpr uint32_t kHomeId = 7;  // the user's own home

class HomeGoodsTest : public PlayerFixture {
 protected:
  void SetUp() override {
    PlayerFixture::SetUp();
    scene_ = std::make_unique<CRVSceneManager>(bridge_, script_, &manager_, &events_);
    scene_->InitView(640, 480);
    editor_ = std::make_unique<CRVHomeEditor>(*scene_, bridge_, home_.home, [] { return kHomeId; });
    home_.Deliver(orv_test::EnterHome(kHomeId, {{kHomeId, false}}));
  }
  void TearDown() override {
    editor_.reset();
    scene_.reset();
    PlayerFixture::TearDown();
  }
  void Build(std::vector<DecorationObject> objects) {
    HomeDecoration d;
    d.homeGoodsId = kHome;
    d.objects = std::move(objects);
    const std::vector<uint8_t> bytes = WriteHomeDecoration(d);
    scene_->BuildHome(bytes.data(), static_cast<uint32_t>(bytes.size()));
    RunLoads();
    scene_->Step(0.0f);
  }
  // Runs a chunk in the scene state; the goods' names are GBK.
  void Rules(const std::string& chunk) { ASSERT_TRUE(script_.RunText(chunk, "test")); }

  orv_test::RecordingEvents events_;
  std::unique_ptr<CRVSceneManager> scene_;
  orv_test::HomeFixture home_;
  std::unique_ptr<CRVHomeEditor> editor_;
};

TEST_F(HomeGoodsTest, APieceIsKnownByItsGoodsNameAndDrawnFromItsFile) {
  const std::string teleporter = Texts::kTeleporter;
  // The same texts the other way round name no teleporter.
  Rules("g_goods[180020] = {data1 = 'Content\\\\models\\\\chair.mdx', data2 = '" + teleporter + "'}");
  Build({{kChair, {-100, 0, 80}, {}, 1}, {180020, {50, 0, 0}, {}, 2}, {kPortal, {30, 0, 40}, {}, 3}});
  const auto& home = scene_->HomeObjects();
  ASSERT_EQ(home.size(), 4u);
  EXPECT_EQ(home[0]->Property(), "home");
  EXPECT_STREQ(home[0]->Resource()->Name(), "P\\Content\\models\\floor.mdx");
  EXPECT_EQ(home[3]->Property(), teleporter);
  EXPECT_STREQ(home[3]->Resource()->Name(), "P\\Content\\models\\portal.mdx");
  EXPECT_EQ(home[2]->Property(), "Content\\models\\chair.mdx");
  Vector3 position, facing;
  ASSERT_TRUE(scene_->StartPoint(position, facing));
  model_test::ExpectNear(position, {30, kHomePieceHeight, 40});

  // In edit mode a goods named teleporter replaces the teleporter in place.
  ASSERT_EQ(scene_->SwitchEditMode(true), 1);
  Rules("g_goods[180021] = {data1 = '" + teleporter + "', data2 = 'Content\\\\models\\\\sofa.mdx'}");
  ASSERT_NE(scene_->InsertEditObject(180021, 9, {0, 4, 0}, {}, false), nullptr);
  ASSERT_NE(scene_->EditTeleporter(), nullptr);
  EXPECT_EQ(scene_->EditTeleporter()->GoodsId(), 180021u);
  model_test::ExpectNear(scene_->EditTeleporter()->Position(), {30, kHomePieceHeight, 40});
  EXPECT_EQ(scene_->EditObjects().size(), 4u);
  EXPECT_EQ(scene_->IsTeleporterGoods(kPortal), true);
  EXPECT_EQ(scene_->IsTeleporterGoods(180020), false);
  EXPECT_EQ(scene_->IsTeleporterGoods(12345), std::nullopt);
}

TEST_F(HomeGoodsTest, TheTeleporterFromTheBagElseTheDefaultPortal) {
  // Bag objects: 179005 holds the portal goods, 179001 a chair.
  home_.Deliver(orv_test::ObjectList(orv_test::Home::kObjectList, {179005, 179001}, 2));
  Build({{kPortal, {30, 0, 40}, {}, 3}});
  EXPECT_FALSE(editor_->SetHome(179005));  // not in edit mode
  ASSERT_TRUE(editor_->SetEditMode(true));
  const auto teleporter = [this] {
    const CRVHomeObject* t = scene_->EditTeleporter();
    return t ? std::make_pair(t->GoodsId(), t->Value()) : std::make_pair(0u, 0u);
  };
  ASSERT_TRUE(editor_->SetHome(179005));
  EXPECT_EQ(teleporter(), std::make_pair(kPortal, 179005u));
  // A piece that is no teleporter, or a number the bag does not hold, puts
  // the default portal in.
  Rules("g_goods[180022] = {data1 = '" + std::string(Texts::kTeleporter) +
        "', data2 = 'Content\\\\models\\\\portal.mdx'}\n"
        "function GetDefaultPortalGoodsID() return 180022 end");
  ASSERT_TRUE(editor_->SetHome(179001));
  EXPECT_EQ(teleporter(), std::make_pair(180022u, 0u));
  ASSERT_TRUE(editor_->SetHome(179005));
  ASSERT_TRUE(editor_->SetHome(424242));
  EXPECT_EQ(teleporter(), std::make_pair(180022u, 0u));
  // Without a default from the scripts: goods 170058.
  Rules("g_goods[170058] = g_goods[180022]\nGetDefaultPortalGoodsID = nil");
  ASSERT_TRUE(editor_->SetHome(424242));
  EXPECT_EQ(teleporter(), std::make_pair(kHome, 0u));
  EXPECT_EQ(scene_->EditObjects().size(), 2u);  // still one teleporter
}

TEST_F(HomeGoodsTest, TheSceneFromTheBagElseTheDefaultScene) {
  // Bag object 159000 holds the scene goods 160000; 160001 is a scene goods
  // the bag does not hold.
  home_.Deliver(orv_test::ObjectList(orv_test::Home::kObjectList, {159000}, 2));
  Rules(
      "g_goods[160001] = {data1 = 'night', data2 = 'Content\\\\objlib\\\\scene\\\\garden.lua'}\n"
      "g_goods[160002] = g_goods[160001]\n"
      "function GetDefaultSceneGoodsID() return 160002 end");
  Build({{kPortal, {30, 0, 40}, {}, 3}});
  EXPECT_FALSE(editor_->SetScene(159000));  // not in edit mode
  ASSERT_TRUE(editor_->SetEditMode(true));
  struct Row {
    const char* rules;
    uint32_t objectId;
    uint32_t goods, value;
  };
  const Row rows[] = {
      {"", 159000, 160000, 159000},
      {"", 160001, 160002, 0},  // not in the bag: the scripts' default
      {"GetDefaultSceneGoodsID = nil", 160001, 160000, 0},
  };
  for (const Row& row : rows) {
    Rules(row.rules);
    EXPECT_TRUE(editor_->SetScene(row.objectId)) << row.objectId;
    EXPECT_EQ(scene_->EditGoodsId(), row.goods) << row.objectId;
    EXPECT_EQ(scene_->EditValue(), row.value) << row.objectId;
  }
}

}  // namespace
}  // namespace scene_test
