// Editing a home on the real scene with the demo's goods and models: the
// edit list, teleporter rules, the saved decoration list's bytes and limits,
// selecting, dragging, keeping an edit, the start point and album photos.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>

#include "client/home/decoration_save.h"
#include "client/scene/rv_scene.h"
#include "client/scene/scene_edit_math.h"
#include "engine/core/texts.h"
#include "tests/client/scene/player_fixture.h"
#include "tests/support/recording_events.h"

namespace scene_test {
namespace {

using model_test::ExpectNear;

constexpr uint32_t kHome = 170058, kChair = 180001, kSofa = 180002, kBed = 180003, kPortal = 180005;

// Little-endian bytes laid out by hand, apart from the writer under test.
struct Bytes {
  std::vector<uint8_t> data;
  explicit Bytes(size_t size) : data(size, 0) {}
  Bytes& U32(size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) data[at + i] = static_cast<uint8_t>(v >> (8 * i));
    return *this;
  }
  Bytes& F32(size_t at, std::initializer_list<float> values) {
    for (float v : values) {
      uint32_t bits;
      std::memcpy(&bits, &v, 4);
      U32(at, bits);
      at += 4;
    }
    return *this;
  }
};

class SceneEditTest : public PlayerFixture {
 protected:
  void SetUp() override {
    PlayerFixture::SetUp();
    scene_ = std::make_unique<CRVSceneManager>(bridge_, script_, &manager_, &events_);
    scene_->InitView(640, 480);
    scene_->setCursor = [this](int32_t x, int32_t y) { cursor_ = {x, y}; };
    scene_->cameraMouse = [this](bool given) { cameraMouse_.push_back(given); };
  }
  void TearDown() override {
    scene_.reset();
    PlayerFixture::TearDown();
  }
  // A home of the floor (value 9), a chair turned half round (value 1) and
  // the teleporter (value 2), in the scene environment of value 77.
  void BuildDemoHome() {
    HomeDecoration d;
    d.homeGoodsId = kHome;
    d.homeValue = 9;
    d.sceneValue = 77;
    d.objects = {{kChair, {-100, 0, 80}, {0, 1, 0, 0}, 1}, {kPortal, {30, 0, 40}, {}, 2}};
    const std::vector<uint8_t> bytes = WriteHomeDecoration(d);
    scene_->BuildHome(bytes.data(), static_cast<uint32_t>(bytes.size()));
    LoadAll();
  }
  void LoadAll() {
    scene_->Step(0.0f);
    while (!host_.jobs.empty()) {
      host_.RunNextJob();
      scene_->Step(0.0f);
    }
  }
  CRVHomeObject* Edit(size_t i) { return scene_->EditObjects()[i].get(); }

  orv_test::RecordingEvents events_;
  std::unique_ptr<CRVSceneManager> scene_;
  std::pair<int32_t, int32_t> cursor_{-1, -1};
  std::vector<bool> cameraMouse_;
};

TEST_F(SceneEditTest, EnteringCopiesTheHomeAndSavingWritesTheDecorationList) {
  BuildDemoHome();
  EXPECT_TRUE(scene_->BuildDecorationList().empty());  // not in edit mode
  ASSERT_EQ(scene_->SwitchEditMode(true), 1);
  EXPECT_EQ(scene_->SwitchEditMode(true), 0);
  EXPECT_FALSE(scene_->SceneReady());
  ASSERT_EQ(scene_->EditObjects().size(), 3u);
  // Pieces are numbered in order from 1; a teleporter put into a list
  // without one is 0.
  EXPECT_EQ(Edit(0)->Index(), 1u);
  EXPECT_EQ(Edit(1)->Index(), 2u);
  EXPECT_EQ(Edit(2)->Index(), 0u);
  EXPECT_EQ(scene_->EditValue(), 77u);

  const std::vector<uint8_t> expected = Bytes(120)
                                            .U32(0, 77)
                                            .U32(8, 2)
                                            .F32(12, {30, 4, 40, 0, 0, 0, 1})
                                            .F32(40, {0, 0, 1})
                                            .U32(52, 2)
                                            .U32(56, 9)
                                            .F32(60, {0, 4, 0, 0, 0, 0, 1})
                                            .U32(88, 1)
                                            .F32(92, {-100, 4, 80, 0, 1, 0, 0})
                                            .data;
  const std::vector<uint8_t> list = scene_->BuildDecorationList();
  ASSERT_EQ(list.size(), expected.size());
  for (size_t i = 0; i < list.size(); ++i) EXPECT_EQ(list[i], expected[i]) << "byte " << i;
}

// A saved home comes back led by its teleporter, the other pieces behind it:
// editing it again numbers every piece as the edit before the save did.
TEST_F(SceneEditTest, PiecesKeepTheirNumbersThroughASave) {
  const auto numbers = [this] {
    std::map<uint32_t, uint32_t> byValue;
    for (const auto& object : scene_->EditObjects()) byValue[object->Value()] = object->Index();
    return byValue;
  };
  BuildDemoHome();
  scene_->SwitchEditMode(true);
  const std::map<uint32_t, uint32_t> before = numbers();
  EXPECT_EQ(before, (std::map<uint32_t, uint32_t>{{9, 1}, {1, 2}, {2, 0}}));
  ASSERT_FALSE(scene_->BuildDecorationList().empty());
  scene_->KeepEdits();
  scene_->SwitchEditMode(false);

  // The server's copy of the save: the teleporter where the home model was.
  HomeDecoration saved;
  saved.homeGoodsId = kPortal;
  saved.homeValue = 2;
  saved.homePosition = {30, 4, 40};
  saved.sceneValue = 77;
  saved.objects = {{kHome, {0, 4, 0}, {}, 9}, {kChair, {-100, 4, 80}, {0, 1, 0, 0}, 1}};
  const std::vector<uint8_t> bytes = WriteHomeDecoration(saved);
  scene_->BuildHome(bytes.data(), static_cast<uint32_t>(bytes.size()));
  LoadAll();
  scene_->SwitchEditMode(true);
  EXPECT_EQ(numbers(), before);
}

TEST_F(SceneEditTest, ListLimitsAndAHomeWithoutTeleporter) {
  BuildDemoHome();
  scene_->SwitchEditMode(true);
  while (scene_->EditObjects().size() < 101)
    ASSERT_NE(scene_->InsertEditObject(kChair, 1, {0, 4, 0}, {}, false), nullptr);
  EXPECT_EQ(scene_->BuildDecorationList().size(), 3256u);
  ASSERT_NE(scene_->InsertEditObject(kChair, 1, {0, 4, 0}, {}, false), nullptr);
  EXPECT_TRUE(scene_->BuildDecorationList().empty());
  EXPECT_EQ(scene_->CountEditObjects(1, kChair), 100u);
  EXPECT_EQ(Edit(101)->Index(), 101u);  // one above the largest

  // Without a teleporter there is nothing to save.
  scene_->SwitchEditMode(false);
  HomeDecoration bare;
  bare.homeGoodsId = kHome;
  bare.objects = {{kChair, {0, 0, 0}, {}, 1}};
  const std::vector<uint8_t> bytes = WriteHomeDecoration(bare);
  scene_->BuildHome(bytes.data(), static_cast<uint32_t>(bytes.size()));
  LoadAll();
  scene_->SwitchEditMode(true);
  EXPECT_TRUE(scene_->BuildDecorationList().empty());
}

TEST_F(SceneEditTest, TeleporterIsReplacedInPlaceAndNeverLeavesTheHome) {
  BuildDemoHome();
  scene_->SwitchEditMode(true);
  TurnAboutVertical(*Edit(2), 0.5f);
  Edit(2)->UpdateTransform();
  const Quaternion turned = FrameQuaternion(*Edit(2));
  scene_->SetPick({3, Edit(2), 0});

  // A second teleporter takes the first one's place, value and all.
  CRVHomeObject* second = scene_->InsertEditObject(kPortal, 5, {300, 4, 300}, {}, false);
  ASSERT_NE(second, nullptr);
  ASSERT_EQ(scene_->EditObjects().size(), 3u);
  EXPECT_EQ(Edit(2), second);
  EXPECT_EQ(second->Value(), 5u);
  ExpectNear(second->Position(), {30, 4, 40});
  EXPECT_NEAR(std::fabs(QuaternionDot(FrameQuaternion(*second), turned)), 1.0f, 1e-5f);
  EXPECT_EQ(scene_->CurrentPick().object, nullptr);  // the old one was picked

  // Deleting it puts the default portal there (value 0, which cannot go).
  EXPECT_EQ(scene_->DeleteEditObject(5, kPortal, 0), 1);
  ASSERT_EQ(scene_->EditObjects().size(), 3u);
  EXPECT_EQ(Edit(2)->Value(), 0u);
  ExpectNear(Edit(2)->Position(), {30, 4, 40});
  EXPECT_EQ(scene_->DeleteEditObject(0, kPortal, 0), 0);

  // Other pieces go, later ones move down; unknown pieces and goods give 0.
  EXPECT_EQ(scene_->DeleteEditObject(1, kChair, 7), 0);
  EXPECT_EQ(scene_->DeleteEditObject(1, 999999, 1), 0);
  EXPECT_EQ(scene_->DeleteEditObject(1, kChair, 2), 1);
  ASSERT_EQ(scene_->EditObjects().size(), 2u);
  EXPECT_EQ(Edit(1)->GoodsId(), kPortal);
}

TEST_F(SceneEditTest, TeleporterStaysWhenNoDefaultPortalCanBeMade) {
  BuildDemoHome();
  scene_->SwitchEditMode(true);
  ASSERT_TRUE(script_.RunText("function GetDefaultPortalGoodsID() return 0 end", "test"));
  EXPECT_EQ(scene_->DeleteEditObject(2, kPortal, 0), 0);
  ASSERT_EQ(scene_->EditObjects().size(), 3u);
  EXPECT_EQ(Edit(2)->Value(), 2u);
  ASSERT_TRUE(script_.RunText("function GetDefaultPortalGoodsID() return 424242 end", "test"));
  EXPECT_EQ(scene_->DeleteEditObject(2, kPortal, 0), 0);  // goods the rules do not know
  EXPECT_EQ(scene_->BuildDecorationList().size(), 120u);
}

TEST_F(SceneEditTest, SelectingWithMovePutsTheCursorOnTheObjectAndDragsIt) {
  BuildDemoHome();
  scene_->SwitchEditMode(true);
  scene_->Camera().focus = {0, 70, 0};
  scene_->Camera().SnapToTarget();
  scene_->Camera().Update(0.0f);
  EXPECT_EQ(scene_->SelectEditObject(1, kChair, 2, false), 1);
  EXPECT_EQ(scene_->CurrentPick().object, Edit(1));
  EXPECT_FALSE(scene_->Dragging());
  EXPECT_EQ(cursor_, std::make_pair(-1, -1));

  EXPECT_EQ(scene_->SelectEditObject(1, kChair, 2, true), 1);
  Vector3 screen = Edit(1)->Position();
  scene_->Camera().WorldToScreen(&screen, {0, 0, 640, 480, 0, 1});
  EXPECT_EQ(cursor_, std::make_pair(static_cast<int32_t>(std::lround(screen.x)),
                                    static_cast<int32_t>(std::lround(screen.y))));
  EXPECT_TRUE(scene_->Dragging());
  EXPECT_FALSE(scene_->RotateDragging());
  EXPECT_EQ(cameraMouse_, std::vector<bool>{false});
}

TEST_F(SceneEditTest, DraggingMovesWithinTheRadiusAndTurnsAboutTheVertical) {
  BuildDemoHome();
  scene_->SwitchEditMode(true);
  CVLCamera& camera = scene_->Camera();
  camera.focus = {0, 70, 0};
  camera.SnapToTarget();
  camera.Update(0.0f);
  CRVHomeObject* chair = Edit(1);
  scene_->SetPick({3, chair, 0});
  const ButtonStates left{1, 0, 0}, right{0, 0, 1}, none{};

  // Movements without a drag are left to picking.
  EXPECT_FALSE(scene_->EditMouse(none, kMouseMoveX, 5, 320, 240));
  ASSERT_TRUE(scene_->EditMouse(left, kMouseButtonLeft, 0, 320, 240));
  ASSERT_TRUE(scene_->Dragging());
  // The object keeps its offset from the point under the mouse.
  Vector3 origin, direction;
  camera.GetPickRay(400, 300, 640, 480, &origin, &direction);
  const Vector3 target = *PlanePoint(origin, direction, kDragPlaneHeight) - scene_->DragOffset();
  scene_->EditMouse(left, kMouseMoveX, 80, 400, 300);
  ExpectNear(chair->Position(), target);
  EXPECT_NEAR(chair->Position().y, kHomePieceHeight, 1e-3f);
  // A right press does not end a left drag; the left button's release does.
  scene_->EditMouse({1, 0, 1}, kMouseButtonRight, 0, 400, 300);
  EXPECT_TRUE(scene_->Dragging());
  scene_->EditMouse(none, kMouseButtonLeft, 0, 400, 300);
  EXPECT_FALSE(scene_->Dragging());
  EXPECT_EQ(cameraMouse_, (std::vector<bool>{false, true}));

  // Far beyond the radius: on the circle of 1000.
  chair->SetPosition({-1500, 4, 0});
  scene_->EditMouse(left, kMouseButtonLeft, 0, 320, 240);
  scene_->EditMouse(left, kMouseMoveY, 10, 320, 250);
  EXPECT_NEAR(std::hypot(chair->Position().x, chair->Position().z), kEditRadius, 0.5f);
  EXPECT_LT(chair->Position().x, -990.0f);
  scene_->EditMouse(none, kMouseButtonLeft, 0, 320, 250);

  // A right drag turns by -value x 0.01 about the vertical on X moves only.
  const Vector3 facing = chair->Facing();
  scene_->EditMouse(right, kMouseButtonRight, 0, 320, 240);
  EXPECT_TRUE(scene_->RotateDragging());
  scene_->EditMouse(right, kMouseMoveY, 40, 320, 280);
  ExpectNear(chair->Facing(), facing);
  scene_->EditMouse(right, kMouseMoveX, -157, 320, 280);  // +1.57 rad
  const float angle = std::atan2(Vec3Cross(facing, chair->Facing()).y, Vec3Dot(facing, chair->Facing()));
  EXPECT_NEAR(std::fabs(angle), 1.57f, 1e-3f);
  EXPECT_NEAR(chair->Up().y, 1.0f, 1e-5f);
  scene_->EditMouse(none, kMouseButtonRight, 0, 320, 280);
  EXPECT_FALSE(scene_->Dragging());
}

TEST(SceneEditMath, PlanePointsAndTheEditRadius) {
  const float inf = INFINITY, nan = NAN;
  struct Row {
    Vector3 origin, direction;
    bool hits;
  } rows[] = {
      {{0, 500, 0}, {0, -1, 0}, true},     // straight down
      {{0, 500, 0}, {1, 0, 0}, false},     // along the plane
      {{0, 500, 0}, {0, 1, 0}, false},     // away from it
      {{0, 500, 0}, {nan, -1, 0}, false},  // not a direction
      {{inf, 500, 0}, {0, -1, 0}, false},
  };
  for (const Row& row : rows) {
    const std::optional<Vector3> hit = PlanePoint(row.origin, row.direction, 100.0f);
    EXPECT_EQ(hit.has_value(), row.hits) << row.direction.x << " " << row.direction.y;
    if (hit) ExpectNear(*hit, {0, 100, 0});
  }
  ExpectNear(WithinEditRadius({3000, 4, 4000}), {600, 4, 800});
  ExpectNear(WithinEditRadius({300, 4, 400}), {300, 4, 400});
  ExpectNear(WithinEditRadius({nan, 4, 0}), {0, 0, 0});
}

// The camera following the local avatar (the home controller asks for it
// when the avatar enters) takes the mouse back and ends an edit drag.
TEST_F(SceneEditTest, FollowingTheAvatarEndsADragAndGivesTheCameraTheMouse) {
  BuildDemoHome();
  scene_->SwitchEditMode(true);
  scene_->SetPick({3, Edit(1), kNoPart});
  ASSERT_TRUE(scene_->EditMouse({1, 0, 0}, kMouseButtonLeft, 0, 320, 240));
  ASSERT_TRUE(scene_->Dragging());
  std::unique_ptr<CRVPlayer> me = NewPlayer();
  scene_->AddAvatar(*me);
  scene_->FollowAvatar(7);
  EXPECT_FALSE(scene_->Dragging());
  EXPECT_FALSE(scene_->RotateDragging());
  EXPECT_EQ(scene_->Camera().followed, me.get());
  EXPECT_EQ(cameraMouse_, (std::vector<bool>{false, true}));
  // Without a drag the camera still gets the mouse back.
  scene_->FollowAvatar(7);
  EXPECT_EQ(cameraMouse_, (std::vector<bool>{false, true, true}));
  scene_->RemoveAvatar(7);
}

TEST_F(SceneEditTest, KeptEditsBecomeTheHomeWithCollisionAndDroppedOnesDoNot) {
  BuildDemoHome();
  scene_->SwitchEditMode(true);
  Edit(1)->SetPosition({200, 4, -50});
  TurnAboutVertical(*Edit(1), 1.0f);
  Edit(1)->UpdateTransform();
  const Quaternion turned = FrameQuaternion(*Edit(1));
  // Leaving by the switch drops the edit.
  scene_->SwitchEditMode(false);
  EXPECT_TRUE(scene_->EditObjects().empty());
  ExpectNear(scene_->HomeObjects()[1]->Position(), {-100, 4, 80});
  EXPECT_TRUE(scene_->SceneReady());

  scene_->SwitchEditMode(true);
  Edit(1)->SetPosition({200, 4, -50});
  TurnAboutVertical(*Edit(1), 1.0f);
  Edit(1)->UpdateTransform();
  scene_->InsertEditObject(kSofa, 3, {-50, 4, -50}, {}, false);
  scene_->KeepEdits();
  scene_->SwitchEditMode(false);
  LoadAll();
  const auto& home = scene_->HomeObjects();
  ASSERT_EQ(home.size(), 4u);
  ExpectNear(home[1]->Position(), {200, 4, -50});
  EXPECT_NEAR(std::fabs(QuaternionDot(FrameQuaternion(*home[1]), turned)), 1.0f, 1e-5f);
  EXPECT_EQ(home[3]->GoodsId(), kSofa);
  for (const auto& piece : home) {
    // The teleporter is walked over: the demo's has nothing solid.
    if (piece->GoodsId() == kPortal) {
      EXPECT_EQ(piece->Physics().bodies.count, 0);
      continue;
    }
    EXPECT_EQ(piece->Physics().kind, kModelPhysicsFixed) << piece->Property();
    EXPECT_GT(piece->Physics().bodies.count, 0) << piece->Property();
  }
  const int32_t bodies = home[1]->Physics().bodies.count;
  scene_->Step(0.0f);
  EXPECT_EQ(home[1]->Physics().bodies.count, bodies);  // not added twice
}

// An edit kept while a new piece still loads ends a load of its own; the
// scene's named objects keep the one set of bodies a load gave them.
TEST_F(SceneEditTest, AKeptEditStillLoadingAddsNoSecondBodiesToTheScene) {
  BuildDemoHome();
  auto* named = new CVLModel();
  named->AddRef();  // counted once, as the scene script's objects are
  named->BindResource(LoadModelByPath(&manager_, "Content\\models\\chair.mdx", true));
  named->LoadAllLayouts();
  named->SetPosition({300, 0, 300});
  ASSERT_EQ(scene_->AddObject("named_chair", named), 1);
  std::vector<int32_t> bodies;
  for (uint32_t goods : {kSofa, kBed}) {  // models not loaded yet
    scene_->SwitchEditMode(true);
    scene_->InsertEditObject(goods, 3, {-50, 4, -50}, {}, false);
    scene_->KeepEdits();
    scene_->SwitchEditMode(false);
    LoadAll();
    EXPECT_GT(scene_->HomeObjects().back()->Physics().bodies.count, 0);
    bodies.push_back(named->Physics().bodies.count);
  }
  ASSERT_GT(bodies[0], 0);
  EXPECT_EQ(bodies[1], bodies[0]);
}

TEST_F(SceneEditTest, AHomeBuiltWhileEditingEndsTheEditUnsaved) {
  BuildDemoHome();
  scene_->SwitchEditMode(true);
  Edit(1)->SetPosition({300, 4, 300});
  scene_->SetPick({3, Edit(1), 0});
  scene_->SelectEditObject(1, kChair, 2, true);
  BuildDemoHome();  // another home entered
  EXPECT_FALSE(scene_->EditMode());
  EXPECT_FALSE(scene_->Dragging());
  EXPECT_TRUE(scene_->EditObjects().empty());
  EXPECT_EQ(scene_->CurrentPick().object, nullptr);
  EXPECT_TRUE(scene_->SceneReady());
  ASSERT_EQ(scene_->HomeObjects().size(), 3u);
  ExpectNear(scene_->HomeObjects()[1]->Position(), {-100, 4, 80});
}

TEST_F(SceneEditTest, StartPointIsTheTeleporterFacingTheMiddle) {
  Vector3 position{1, 2, 3}, facing{4, 5, 6};
  EXPECT_FALSE(scene_->StartPoint(position, facing));  // no home: outputs kept
  ExpectNear(position, {1, 2, 3});
  struct Row {
    Vector3 at, facing;
  } rows[] = {{{3, 0, 4}, {-0.6f, 0, -0.8f}}, {{0.05f, 0, 7}, {0, 0, 1}}, {{-30, 0, 0.1f}, {0, 0, 1}}};
  for (const Row& row : rows) {
    HomeDecoration d;
    d.homeGoodsId = kHome;
    d.objects = {{kChair, {50, 0, 50}, {}, 1}, {kPortal, {row.at.x, row.at.y, row.at.z}, {}, 2}};
    const std::vector<uint8_t> bytes = WriteHomeDecoration(d);
    scene_->BuildHome(bytes.data(), static_cast<uint32_t>(bytes.size()));
    ASSERT_TRUE(scene_->StartPoint(position, facing));
    ExpectNear(position, {row.at.x, kHomePieceHeight, row.at.z});
    ExpectNear(facing, row.facing);
  }
}

TEST_F(SceneEditTest, AlbumPhotoChangesOnlyPiecesNamedExactlyAlbum) {
  const std::string album = Texts::kAlbum;
  ASSERT_TRUE(script_.RunText("g_goods[180010] = {data1 = '" + album +
                                  "', data2 = 'Content\\\\models\\\\chair.mdx'}\n"
                                  "g_goods[180011] = {data1 = '" +
                                  album + "x', data2 = 'Content\\\\models\\\\chair.mdx'}",
                              "test"));
  HomeDecoration d;
  d.homeGoodsId = kHome;
  d.objects = {{180010, {0, 0, 0}, {}, 1}, {180011, {50, 0, 0}, {}, 2}};
  const std::vector<uint8_t> bytes = WriteHomeDecoration(d);
  scene_->BuildHome(bytes.data(), static_cast<uint32_t>(bytes.size()));
  LoadAll();
  const auto& home = scene_->HomeObjects();
  ASSERT_EQ(home.size(), 3u);
  auto textures = [&](size_t i) {
    std::vector<CVLResourceBase*> out;
    for (const LayoutRecord* record : home[i]->FirstLayouts()) out.push_back(record->texture);
    return out;
  };
  const auto albumBefore = textures(1), otherBefore = textures(2);
  ASSERT_FALSE(albumBefore.empty());
  const int32_t layout = home[1]->FirstLayouts()[0]->layoutId;
  EXPECT_EQ(scene_->SetAlbumPhoto("Content\\photo.dds", layout, 1), 1);
  EXPECT_NE(textures(1), albumBefore);
  EXPECT_EQ(textures(2), otherBefore);
  RunLoads();
}

// Editing the home makes copies of its pieces: the album's copy shows the
// photo the album shows, and a photo given during the edit reaches both.
// A home built anew forgets the photo.
TEST_F(SceneEditTest, AnEditedAlbumShowsTheAlbumsPhoto) {
  const std::string album = Texts::kAlbum;
  ASSERT_TRUE(script_.RunText(
      "g_goods[180010] = {data1 = '" + album + "', data2 = 'Content\\\\models\\\\chair.mdx'}", "test"));
  HomeDecoration d;
  d.homeGoodsId = kHome;
  d.objects = {{180010, {0, 0, 0}, {}, 1}, {kPortal, {30, 0, 40}, {}, 2}};
  const std::vector<uint8_t> bytes = WriteHomeDecoration(d);
  const auto build = [&] {
    scene_->BuildHome(bytes.data(), static_cast<uint32_t>(bytes.size()));
    LoadAll();
  };
  build();
  // The picture a piece shows, by the texture's name.
  const auto texture = [](const CRVHomeObject& piece) {
    const CVLResourceBase* shown = piece.FirstLayouts().empty() ? nullptr : piece.FirstLayouts()[0]->texture;
    return std::string(shown != nullptr ? shown->Name() : "");
  };
  const int32_t layout = scene_->HomeObjects()[1]->FirstLayouts()[0]->layoutId;
  const std::string plain = texture(*scene_->HomeObjects()[1]);
  ASSERT_EQ(scene_->SetAlbumPhoto("Content\\photo.dds", layout, 1), 1);
  RunLoads();
  const std::string photo = texture(*scene_->HomeObjects()[1]);
  ASSERT_NE(photo, plain);

  scene_->SwitchEditMode(true);
  LoadAll();
  ASSERT_EQ(scene_->EditObjects().size(), 3u);
  EXPECT_EQ(texture(*Edit(1)), photo);
  EXPECT_NE(texture(*Edit(2)), photo);
  ASSERT_EQ(scene_->SetAlbumPhoto("Content\\other.dds", layout, 1), 1);
  RunLoads();
  EXPECT_NE(texture(*Edit(1)), photo);
  EXPECT_EQ(texture(*Edit(1)), texture(*scene_->HomeObjects()[1]));
  scene_->SwitchEditMode(false);

  build();
  scene_->SwitchEditMode(true);
  LoadAll();
  EXPECT_EQ(texture(*Edit(1)), plain);
  RunLoads();
}

}  // namespace
}  // namespace scene_test
