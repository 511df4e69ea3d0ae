// Picking and the mouse on the recording device: the hit-record array, the
// pick colours, candidates by their boxes, clicks that walk or click
// furniture, the attachment point under the mouse, click effects and the
// order of the scene's frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

#include "client/scene/rv_scene.h"
#include "client/scene/scene_edit_math.h"
#include "client/scene/scene_mouse.h"
#include "platform/gfx/stage_states.h"
#include "tests/client/scene/player_fixture.h"
#include "tests/support/recording_events.h"

namespace scene_test {
namespace {

using model_test::ExpectNear;
constexpr uint32_t kFloorGoods = 170058, kChairGoods = 180001, kPortalGoods = 180005;
constexpr int32_t kWidth = 640, kHeight = 480;

TEST(HitRecordArrayTest, GrowsByDoublingUpTo65535AndResetsToItsInitialCapacity) {
  HitRecordArray hits;
  EXPECT_EQ(hits.Capacity(), 8u);
  std::vector<uint32_t> capacities;
  for (uint32_t i = 0; i < 33; ++i) {
    ASSERT_TRUE(hits.Append(kPickAvatar, nullptr, i));
    if (capacities.empty() || capacities.back() != hits.Capacity()) capacities.push_back(hits.Capacity());
  }
  EXPECT_EQ(capacities, (std::vector<uint32_t>{8, 16, 32, 64}));
  while (hits.Count() < HitRecordArray::kMaxCapacity) ASSERT_TRUE(hits.Append(kPickAvatar, nullptr, 0));
  EXPECT_EQ(hits.Capacity(), 65535u);
  EXPECT_FALSE(hits.Append(kPickAvatar, nullptr, 0));
  EXPECT_EQ(hits.Count(), 65535u);
  EXPECT_EQ(hits[32].part, 32u);
  hits.Reset();
  EXPECT_EQ(hits.Count(), 0u);
  EXPECT_EQ(hits.Capacity(), 8u);
}

TEST(HitRecordArrayTest, ForgettingAnObjectKeepsTheOthersInOrder) {
  CVLModel a, b;
  HitRecordArray hits;
  hits.Append(kPickAvatar, &a, kNoPart);
  hits.Append(kPickHomeObject, &b, kNoPart);
  hits.Append(kPickAvatar, &a, kNoPart);
  hits.Append(kPickHomeObject, &b, 2);
  hits.Forget(&a);
  ASSERT_EQ(hits.Count(), 2u);
  EXPECT_EQ(hits[0].object, &b);
  EXPECT_EQ(hits[1].part, 2u);
}

TEST(PickColourTest, ColoursAndIndexesMapBothWaysWithoutWrapping) {
  const struct {
    uint32_t index;
    uint32_t colour;
  } rows[] = {{0, 0xFFFF0004}, {1, 0xFFFF0008}, {63, 0xFFFF0100}, {255, 0xFFFF0400}, {16382, 0xFFFFFFFC}};
  for (const auto& row : rows) {
    EXPECT_EQ(PickColour(row.index), row.colour) << row.index;
    EXPECT_EQ(PickIndex(row.colour), static_cast<int32_t>(row.index)) << row.index;
  }
  EXPECT_EQ(kMaxPickCandidates - 1, 16382u);
  EXPECT_EQ(PickIndex(0), -1);           // the cleared buffer
  EXPECT_EQ(PickIndex(0xFF000000), -1);  // black, also no candidate
}

TEST(RayMeetsLevelTest, ParallelAndBackwardRaysMeetNoPlane) {
  const struct {
    Vector3 origin, direction;
    bool meets;
    Vector3 point;
  } rows[] = {
      {{0, 500, 0}, {0, -1, 0}, true, {0, 100, 0}},
      {{0, 300, -200}, {0, -0.70710678f, 0.70710678f}, true, {0, 100, 0}},
      {{0, 300, 0}, {0, 0, 1}, false, {}},      // parallel
      {{0, 300, 0}, {0, 1e-9f, 1}, false, {}},  // as good as parallel
      {{0, 300, 0}, {0, 1, 0}, false, {}},      // the plane is behind
      {{0, 100, 0}, {0, -1, 0}, false, {}},     // starts on it
  };
  for (const auto& row : rows) {
    Vector3 point{-1, -1, -1};
    EXPECT_EQ(RayMeetsLevel(row.origin, row.direction, 100.0f, point), row.meets);
    if (row.meets) ExpectNear(point, row.point, 1e-3f);
  }
}

struct RecordingClicks : ISceneClicks {
  void Pressed() override { ++presses; }
  void MoveToPoint(const Vector3& point) override { moves.push_back(point); }
  void ClickFurniture(const FurnitureClick& click) override {
    kinds.push_back(click.kind);
    objects.push_back(click.object ? *click.object : FurnitureInfo{});
    parts.push_back(click.hitPartName ? click.hitPartName : "");
  }
  int presses = 0;
  std::vector<Vector3> moves;
  std::vector<uint32_t> kinds;
  std::vector<FurnitureInfo> objects;
  std::vector<std::string> parts;
};

class ScenePickTest : public PlayerFixture {
 protected:
  void SetUp() override {
    PlayerFixture::SetUp();
    scene_ = std::make_unique<CRVSceneManager>(bridge_, script_, &manager_, &events_);
    scene_->InitView(kWidth, kHeight);
    scene_->SetClickTarget(&clicks_);
    scene_->SetSceneReady(true);
    scene_->Step(0.0f);
  }
  void TearDown() override {
    scene_.reset();
    players_.clear();
    PlayerFixture::TearDown();
  }

  CRVHomeObject* Piece(uint32_t goods, uint32_t value, uint32_t index, Vector3 at) {
    CRVHomeObject* object = scene_->CreateHomeObject(goods, value, index, at, {});
    RunLoads();
    EXPECT_EQ(object->EnsureReady(), 1);
    object->UpdateTransform();
    object->Update(0.0f, scene_->Camera().View(), 1, 0);
    return object;
  }
  CRVPlayer* Avatar(uint32_t userId, Vector3 at) {
    players_.push_back(NewPlayer());
    CRVPlayer* player = players_.back().get();
    PlayerEntry entry;
    entry.userId = userId;
    entry.roleId = 1;
    entry.position = at;
    player->Enter(entry);
    scene_->AddAvatar(*player);
    player->UpdateTransform();
    return player;
  }
  // Where a point of the world is on the screen.
  Vector3 Screen(Vector3 world) {
    scene_->Camera().WorldToScreen(&world, {0, 0, kWidth, kHeight, 0.0f, 1.0f});
    return world;
  }
  void MoveMouse(Vector3 screen) {
    scene_->UpdateMouse({}, kMouseMoveX, 1, static_cast<int32_t>(screen.x), static_cast<int32_t>(screen.y));
  }
  void Click(Vector3 screen) {
    ButtonStates down;
    down.left = 1;
    scene_->UpdateMouse(down, kMouseButtonLeft, 0, static_cast<int32_t>(screen.x),
                        static_cast<int32_t>(screen.y));
  }
  std::vector<std::string> Raised(const char* name) {
    std::vector<std::string> out;
    for (const auto& e : events_.raised) {
      if (e.name != name) continue;
      std::string line;
      for (const std::string& a : e.args) line += (line.empty() ? "" : " ") + a;
      out.push_back(line);
    }
    return out;
  }

  orv_test::RecordingEvents events_;
  RecordingClicks clicks_;
  std::vector<std::unique_ptr<CRVPlayer>> players_;
  std::unique_ptr<CRVSceneManager> scene_;
};

TEST_F(ScenePickTest, TheRayCollectsAvatarsThenPiecesWhoseBoxesItMeets) {
  CRVPlayer* me = Avatar(7, {0, 4, 300});
  CRVHomeObject* behind = Piece(kChairGoods, 11, 1, {0, 4, 600});
  Piece(kChairGoods, 12, 2, {400, 4, 300});  // off to the side
  MoveMouse(Screen({0, 40, 300}));
  HitRecordArray& hits = scene_->HitRecords();
  ASSERT_EQ(hits.Count(), 2u);
  EXPECT_EQ(hits[0].kind, kPickAvatar);
  EXPECT_EQ(hits[0].object, me);
  EXPECT_EQ(hits[1].kind, kPickHomeObject);
  EXPECT_EQ(hits[1].object, behind);

  // Over nothing the pick clears at once; left of the view as well.
  scene_->SetPick({kPickHomeObject, behind, kNoPart});
  MoveMouse(Screen({-400, 500, 300}));
  EXPECT_EQ(hits.Count(), 0u);
  EXPECT_EQ(scene_->CurrentPick().kind, kPickNone);
  EXPECT_EQ(Raised("OnMouseOverFur"), std::vector<std::string>{""});
  scene_->SetPick({kPickAvatar, me, kNoPart});
  scene_->PickAt(-1.0f, 10.0f);
  EXPECT_EQ(scene_->CurrentPick().object, nullptr);
}

// Each move over nothing tells the UI that no furniture is under the mouse,
// also when nothing was picked before; no other event comes with it.
TEST_F(ScenePickTest, EveryMoveOverNothingSaysNoFurnitureIsUnderTheMouse) {
  CRVHomeObject* chair = Piece(kChairGoods, 11, 1, {0, 4, 300});
  scene_->SetPick({kPickHomeObject, chair, kNoPart});
  events_.raised.clear();
  MoveMouse(Screen({-400, 500, 300}));
  MoveMouse(Screen({-380, 500, 300}));
  scene_->PickAt(-1.0f, 10.0f);
  EXPECT_EQ(scene_->CurrentPick().kind, kPickNone);
  EXPECT_EQ(Raised("OnMouseOverFur"), (std::vector<std::string>{"", "", ""}));
  EXPECT_EQ(events_.raised.size(), 3u);
}

// A saved home is led by its teleporter and keeps the floor among its
// pieces: clicking the floor still walks there, other pieces are clicked.
TEST_F(ScenePickTest, TheFloorOfASavedHomeStillWalks) {
  CRVHomeObject* portal = Piece(kPortalGoods, 5, 0, {0, 4, 400});
  CRVHomeObject* floor = Piece(kFloorGoods, 9, 1, {0, 4, 0});
  CRVHomeObject* chair = Piece(kChairGoods, 11, 2, {150, 4, 200});
  for (CRVHomeObject* piece : {portal, floor}) {
    scene_->SetPick({kPickHomeObject, piece, kNoPart});
    Click(Screen({-50, 100, 100}));
  }
  EXPECT_EQ(clicks_.moves.size(), 2u);
  scene_->SetPick({kPickHomeObject, chair, kNoPart});
  Click(Screen({150, 100, 225}));
  EXPECT_EQ(clicks_.moves.size(), 2u);
  EXPECT_EQ(clicks_.kinds, std::vector<uint32_t>{kPickHomeObject});
}

TEST_F(ScenePickTest, ThePickPassDrawsEachCandidateInItsColourOnThePickTarget) {
  CRVHomeObject* chair = Piece(kChairGoods, 11, 1, {0, 4, 300});
  scene_->ResetPickSurfaces(*device_);
  ASSERT_TRUE(scene_->HasPickSurfaces());
  EXPECT_EQ(scene_->Camera().movementBound, 1000.0f);
  scene_->SetRenderHome(true);
  // More candidates than colours: the pass draws only those it can tell
  // apart, and no colour runs past the last one.
  for (int i = 0; i < 16390; ++i) scene_->HitRecords().Append(kPickHomeObject, chair, kNoPart);
  uint32_t before = 0;
  device_->GetTextureStageState(0, platform::gfx::kTssConstant, before);
  log_.calls.clear();
  scene_->DrawScene(*device_, 0.0f);
  const std::string constant = "SetTextureStageState 0 " + std::to_string(platform::gfx::kTssConstant) + " ";
  std::vector<uint32_t> colours;
  std::vector<std::string> targets;
  for (const std::string& call : log_.calls) {
    if (call.rfind(constant, 0) != 0) continue;
    const auto colour = static_cast<uint32_t>(std::stoul(call.substr(constant.size())));
    if (colour != before) colours.push_back(colour);  // not the restored state
  }
  for (const std::string& call : log_.calls) {
    if (call.rfind("SetRenderTarget", 0) == 0 || call.rfind("Clear", 0) == 0) targets.push_back(call);
  }
  ASSERT_EQ(colours.size(), kMaxPickCandidates);
  EXPECT_EQ(colours.front(), 0xFFFF0004u);
  EXPECT_EQ(colours.back(), 0xFFFFFFFCu);
  EXPECT_TRUE(std::is_sorted(colours.begin(), colours.end()));
  ASSERT_EQ(targets.size(), 3u);
  EXPECT_EQ(targets[0].rfind("SetRenderTarget rt", 0), 0u);
  EXPECT_EQ(targets[1], "Clear 3 00000000");
  EXPECT_EQ(targets[2], "SetRenderTarget -");
  // The buffer read back is clear: nothing is under the mouse, and the
  // candidates are gone.
  EXPECT_EQ(scene_->CurrentPick().kind, kPickNone);
  EXPECT_EQ(scene_->HitRecords().Count(), 0u);
}

// Picked, then gone (its user left mid-run) before the next draw: nothing
// of it may be touched.
TEST_F(ScenePickTest, AnAvatarRemovedAfterItWasPickedIsNotDrawnOrKept) {
  CRVPlayer* other = Avatar(8, {0, 4, 300});
  scene_->ResetPickSurfaces(*device_);
  scene_->SetRenderHome(true);
  MoveMouse(Screen({0, 40, 300}));
  ASSERT_EQ(scene_->HitRecords().Count(), 1u);
  scene_->SetPick({kPickAvatar, other, kNoPart});
  scene_->Camera().followed = other;
  other->RunForward();  // it leaves while running
  scene_->RemoveAvatar(8);
  players_.clear();  // the avatar object itself goes
  EXPECT_EQ(scene_->HitRecords().Count(), 0u);
  EXPECT_EQ(scene_->CurrentPick().object, nullptr);
  EXPECT_EQ(scene_->Camera().followed, nullptr);
  log_.calls.clear();
  scene_->Step(0.016f);
  scene_->DrawScene(*device_, 0.016f);
  EXPECT_EQ(std::count(log_.calls.begin(), log_.calls.end(), "SetRenderTarget -"), 0);
}

TEST_F(ScenePickTest, ALeftClickOnTheFloorWalksThereUnlessItIsOffTheHome) {
  // Without an avatar the click plane is y = 100; the point is lifted by 4.
  Click(Screen({200, 100, 300}));
  ASSERT_EQ(clicks_.moves.size(), 1u);
  ExpectNear(clicks_.moves[0], {200, 104, 300}, 3.0f);
  // Farther than 1000 from the middle: nothing.
  Click(Screen({800, 100, 700}));
  EXPECT_EQ(clicks_.moves.size(), 1u);
  EXPECT_TRUE(clicks_.kinds.empty());
  // A button release and a click left of the view do nothing either.
  scene_->UpdateMouse({}, kMouseButtonLeft, 0, 320, 300);
  Click({-1, 300, 0});
  EXPECT_EQ(clicks_.moves.size(), 1u);
  // Every press was told, the ones that met nothing as well; the release not.
  EXPECT_EQ(clicks_.presses, 3);

  // With a followed avatar the plane is the floor it stands on.
  CRVPlayer* me = Avatar(7, {0, 4, 0});
  scene_->Camera().followed = me;
  Click(Screen({-150, 4, 250}));
  ASSERT_EQ(clicks_.moves.size(), 2u);
  ExpectNear(clicks_.moves[1], {-150, 8, 250}, 3.0f);  // the mouse is in whole pixels
}

TEST_F(ScenePickTest, TheTeleporterWalksFurnitureIsClickedWithItsSeat) {
  // The teleporter, and the piece in the home's first place (here the
  // floor), walk like the bare floor.
  CRVHomeObject* floor = Piece(kFloorGoods, 0, 0, {0, 4, 0});
  CRVHomeObject* portal = Piece(kPortalGoods, 5, 6, {0, 4, 400});
  CRVHomeObject* chair = Piece(kChairGoods, 9, 4, {150, 4, 200});
  scene_->SetPick({kPickHomeObject, portal, kNoPart});
  Click(Screen({0, 100, 380}));
  scene_->SetPick({kPickHomeObject, floor, kNoPart});
  Click(Screen({-50, 100, 100}));
  ASSERT_EQ(clicks_.moves.size(), 2u);
  EXPECT_TRUE(clicks_.kinds.empty());

  // The chair: the ray through its seat point picks the point up at the
  // next frame, and the click names it.
  scene_->SetPick({kPickHomeObject, chair, kNoPart});
  const Vector3 seat = Screen({150, 49, 200});
  MoveMouse(seat);
  scene_->Step(0.0f);
  EXPECT_NE(scene_->CurrentPick().part, kNoPart);
  Click(seat);
  ASSERT_EQ(clicks_.kinds, std::vector<uint32_t>{kPickHomeObject});
  EXPECT_EQ(clicks_.parts[0], "attach_haunch");
  EXPECT_EQ(clicks_.objects[0].value, 9u);
  EXPECT_EQ(clicks_.objects[0].indexInHome, 4u);
  EXPECT_EQ(clicks_.objects[0].goodsId, kChairGoods);
  EXPECT_EQ(clicks_.objects[0].goodsName, "chair");
  EXPECT_EQ(clicks_.moves.size(), 2u);

  // Elsewhere on the chair (its back) the seat stays the part: a click on
  // any part of a piece that can be sat on sits.
  MoveMouse(Screen({150, 100, 225}));
  scene_->Step(0.0f);
  EXPECT_NE(scene_->CurrentPick().part, kNoPart);
  Click(Screen({150, 100, 225}));
  EXPECT_EQ(clicks_.parts.back(), "attach_haunch");
}

// The pick pass of a device that draws: the first candidate the ray met
// (the test lays out no piece behind another) is in front.
class DrawnPickTest : public ScenePickTest {
 protected:
  void SetUp() override {
    ScenePickTest::SetUp();
    scene_->ResetPickSurfaces(*device_);
    scene_->SetRenderHome(true);
    scene_->windowActivations = [this] { return activations_; };
    scene_->pickPass = [this](platform::gfx::IDevice&) {
      HitRecordArray& hits = scene_->HitRecords();
      scene_->SetPick(hits.Count() > 0 ? hits[0] : HitRecord{});
      hits.Reset();
      ++passes_;
    };
  }
  // Drawing, then the next frame's update: the pass decides the pick, the
  // hover its seat, and a click waiting for them runs.
  void Frame() {
    scene_->DrawScene(*device_, 0.0f);
    scene_->Step(0.0f);
  }
  void Turn(float yaw) {
    scene_->Camera().springOn = 0;
    scene_->Camera().SetYaw(yaw);
    scene_->Step(0.0f);
  }
  bool SatOn(uint32_t value) const {
    return clicks_.kinds.size() == 1 && clicks_.objects[0].value == value &&
           clicks_.parts[0] == "attach_haunch";
  }

  uint32_t activations_ = 0;
  int passes_ = 0;
};

// A press acts on what is under the pointer at the press, also when the
// scene saw no move bring the pointer there: it picks there first and acts
// once the pick is drawn. Each row ends on the chair's seat.
TEST_F(DrawnPickTest, APressActsOnWhatIsUnderThePointerAtThePress) {
  const Vector3 lawn{-400, 500, 300};
  const Vector3 seat{150, 49, 200};
  struct Row {
    const char* what;
    std::function<void()> before;  // the scene's pick is then of somewhere else
  };
  const Row rows[] = {
      {"the pointer came onto the chair unseen (the window was in the back)",
       [&] { MoveMouse(Screen(lawn)); }},
      {"the view turned under a resting pointer",
       [&] {
         const Vector3 point = Screen(seat);
         Turn(0.6f);
         MoveMouse(point);
         Frame();
         EXPECT_EQ(scene_->CurrentPick().kind, kPickNone) << "the chair is out of the turned view";
         Turn(0.0f);
       }},
      {"the pick was let go and the window came back to the front",
       [&] {
         MoveMouse(Screen(seat));
         Frame();
         ASSERT_EQ(scene_->CurrentPick().kind, kPickHomeObject);
         scene_->ClearPick();  // as when the piece under it went away
         ++activations_;
       }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    CRVHomeObject* chair = Piece(kChairGoods, 9, 4, {150, 4, 200});
    row.before();
    Frame();
    clicks_ = {};
    const int passes = passes_;
    Click(Screen(seat));
    EXPECT_TRUE(clicks_.kinds.empty() && clicks_.moves.empty()) << "acted before the pick was drawn";
    Frame();
    EXPECT_EQ(passes_, passes + 1);
    EXPECT_TRUE(SatOn(9)) << clicks_.kinds.size() << " furniture clicks, " << clicks_.moves.size()
                          << " walks";
    EXPECT_EQ(scene_->CurrentPick().object, chair);
    scene_->ClearHomeObjects();
  }
}

// Where the pick is of the press's point, the press acts on it at once, as
// it always did: no new pick, no frame of waiting. Where a press picks anew
// and finds nothing, it walks at once.
TEST_F(DrawnPickTest, ACurrentPickIsActedOnAtThePressAndNothingUnderTheNewPickWalksAtOnce) {
  Piece(kChairGoods, 9, 4, {150, 4, 200});
  const Vector3 seat = Screen({150, 49, 200});
  MoveMouse(seat);
  Frame();
  const int passes = passes_;
  Click(seat);
  EXPECT_TRUE(SatOn(9));
  EXPECT_EQ(scene_->HitRecords().Count(), 0u);
  Frame();
  EXPECT_EQ(passes_, passes);
  EXPECT_EQ(clicks_.kinds.size(), 1u);

  // The chair still picked, the pointer now over the floor beside it.
  clicks_ = {};
  Click(Screen({-200, 100, 300}));
  ASSERT_EQ(clicks_.moves.size(), 1u);
  ExpectNear(clicks_.moves[0], {-200, 104, 300}, 3.0f);
  EXPECT_TRUE(clicks_.kinds.empty());
  EXPECT_EQ(scene_->CurrentPick().kind, kPickNone);
}

// In edit mode a press starts its drag on the piece under the pointer at the
// press. A pick made elsewhere is picked anew there and the drag starts once
// the pass has decided it (from the press's ray, the pointer's movements in
// between caught up); a current pick drags at the press; a release before
// the pass, or a press over no piece, drags nothing.
TEST_F(DrawnPickTest, AnEditPressDragsThePieceUnderThePointerAtThePress) {
  enum class Before { kPickedElsewhere, kPickedHere, kPickedElsewhereReleased, kPickedElsewhereOverFloor };
  const struct {
    const char* what;
    Before before;
    bool rotate;
  } rows[] = {
      {"move: the pick is of the other chair", Before::kPickedElsewhere, false},
      {"turn: the pick is of the other chair", Before::kPickedElsewhere, true},
      {"move: the pick is of the chair under the pointer", Before::kPickedHere, false},
      {"turn: the pick is of the chair under the pointer", Before::kPickedHere, true},
      {"move: released before the pick was drawn", Before::kPickedElsewhereReleased, false},
      {"turn: released before the pick was drawn", Before::kPickedElsewhereReleased, true},
      {"move: the pointer is over the floor", Before::kPickedElsewhereOverFloor, false},
  };
  std::vector<bool> cameraMouse;
  scene_->cameraMouse = [&](bool given) { cameraMouse.push_back(given); };
  const ButtonStates none{}, left{1, 0, 0}, right{0, 0, 1};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    scene_->SwitchEditMode(false);
    scene_->ClearHomeObjects();
    Piece(kChairGoods, 9, 1, {150, 4, 200});
    Piece(kChairGoods, 8, 2, {-150, 4, 200});
    ASSERT_EQ(scene_->SwitchEditMode(true), 1);
    RunLoads();
    for (const auto& piece : scene_->EditObjects()) {
      ASSERT_EQ(piece->EnsureReady(), 1);
      piece->UpdateTransform();
      piece->Update(0.0f, scene_->Camera().View(), 1, 0);
    }
    CRVHomeObject* chair = scene_->EditObjects()[0].get();
    CRVHomeObject* other = scene_->EditObjects()[1].get();
    const Vector3 chairAt = chair->Position(), otherAt = other->Position();
    const Vector3 chairFacing = chair->Facing();
    const bool overFloor = row.before == Before::kPickedElsewhereOverFloor;
    const Vector3 press = Screen(overFloor ? Vector3{0, 100, 0} : Vector3{150, 49, 200});
    const Vector3 later = Screen({0, 100, 0});  // bare floor, as the floor row shows
    MoveMouse(Screen(row.before == Before::kPickedHere ? Vector3{150, 49, 200} : Vector3{-150, 49, 200}));
    Frame();
    ASSERT_EQ(scene_->CurrentPick().object, row.before == Before::kPickedHere ? chair : other);
    cameraMouse.clear();
    const int passes = passes_;

    const ButtonStates held = row.rotate ? right : left;
    const int32_t button = row.rotate ? kMouseButtonRight : kMouseButtonLeft;
    const auto x = static_cast<int32_t>(press.x), y = static_cast<int32_t>(press.y);
    Vector3 origin, direction;
    scene_->Camera().GetPickRay(x, y, kWidth, kHeight, &origin, &direction);
    scene_->UpdateMouse(held, button, 0, x, y);
    if (row.before == Before::kPickedHere) {
      EXPECT_TRUE(scene_->Dragging());
      EXPECT_EQ(scene_->RotateDragging(), row.rotate);
      Frame();
      EXPECT_EQ(passes_, passes) << "a current pick is not picked again";
      EXPECT_EQ(scene_->CurrentPick().object, chair);
      EXPECT_EQ(cameraMouse, std::vector<bool>{false});
      scene_->UpdateMouse(none, button, 0, x, y);
      continue;
    }
    EXPECT_FALSE(scene_->Dragging()) << "a drag started on the pick of elsewhere";
    if (overFloor) {
      EXPECT_EQ(scene_->CurrentPick().kind, kPickNone);
    } else {
      // The pointer moves on (over the floor) before the pick is drawn.
      scene_->UpdateMouse(held, kMouseMoveX, -157, static_cast<int32_t>(later.x),
                          static_cast<int32_t>(later.y));
    }
    if (row.before == Before::kPickedElsewhereReleased) scene_->UpdateMouse(none, button, 0, x, y);
    Frame();
    Frame();
    ExpectNear(other->Position(), otherAt);
    if (row.before != Before::kPickedElsewhere) {
      EXPECT_FALSE(scene_->Dragging());
      EXPECT_TRUE(cameraMouse.empty());
      ExpectNear(chair->Position(), chairAt);
      continue;
    }
    ASSERT_TRUE(scene_->Dragging());
    EXPECT_EQ(scene_->RotateDragging(), row.rotate);
    EXPECT_EQ(scene_->CurrentPick().object, chair);
    EXPECT_EQ(cameraMouse, std::vector<bool>{false});
    if (row.rotate) {
      const Vector3 facing = chair->Facing();
      const float angle = std::atan2(Vec3Cross(chairFacing, facing).y, Vec3Dot(chairFacing, facing));
      EXPECT_NEAR(std::fabs(angle), 1.57f, 1e-3f);
      ExpectNear(chair->Position(), chairAt);
    } else {
      const Vector3 grip = *PlanePoint(origin, direction, kDragPlaneHeight);
      ExpectNear(scene_->DragOffset(), grip - chairAt);
      Vector3 laterOrigin, laterDirection;
      scene_->Camera().GetPickRay(static_cast<int32_t>(later.x), static_cast<int32_t>(later.y), kWidth,
                                  kHeight, &laterOrigin, &laterDirection);
      ExpectNear(chair->Position(),
                 *PlanePoint(laterOrigin, laterDirection, kDragPlaneHeight) - (grip - chairAt), 1e-2f);
    }
    scene_->UpdateMouse(none, button, 0, x, y);
    EXPECT_FALSE(scene_->Dragging());
    EXPECT_EQ(cameraMouse, (std::vector<bool>{false, true}));
  }
}

// The click marker hangs on the pick's part only while that pick lasts:
// entering edit mode, and keeping an edit, take it off.
TEST_F(ScenePickTest, TheClickMarkerGoesWhenEditModeStartsAndWhenAnEditIsKept) {
  AddModel("P\\Content\\model\\effect\\effect_arrow.MDX",
           "model Arrow 10\nsequence Spin 0 300\ntexture Arrow.dds\nmaterial 0\ngeoset 0\n"
           "box -5 0 -5 5 10 5\nbone 0 -1 Root at 0 0 0\nattach 1 0 attach_base at 0 0 0\n");
  auto marked = [](const CVLModel& model) {
    for (int32_t slot = 0; slot < 64; ++slot)
      if (model.AttachedChild(slot) != nullptr) return true;
    return false;
  };
  auto hoverSeat = [&](CRVHomeObject* piece) {
    scene_->SetPick({kPickHomeObject, piece, kNoPart});
    MoveMouse(Screen({150, 49, 200}));
    scene_->Step(0.0f);
    RunLoads();
  };
  CRVHomeObject* chair = Piece(kChairGoods, 9, 0, {150, 4, 200});
  hoverSeat(chair);
  ASSERT_NE(scene_->CurrentPick().part, kNoPart);
  ASSERT_TRUE(marked(*chair));

  ASSERT_EQ(scene_->SwitchEditMode(true), 1);
  EXPECT_FALSE(marked(*chair));
  ASSERT_EQ(scene_->EditObjects().size(), 1u);
  CRVHomeObject* edited = scene_->EditObjects()[0].get();
  RunLoads();
  ASSERT_EQ(edited->EnsureReady(), 1);
  edited->UpdateTransform();
  edited->Update(0.0f, scene_->Camera().View(), 1, 0);
  hoverSeat(edited);
  ASSERT_TRUE(marked(*edited));
  scene_->KeepEdits();  // the home server took the save
  scene_->SwitchEditMode(false);
  ASSERT_EQ(scene_->HomeObjects().size(), 1u);
  EXPECT_EQ(scene_->HomeObjects()[0].get(), edited);
  EXPECT_FALSE(marked(*edited));
  EXPECT_EQ(scene_->CurrentPick().object, nullptr);
}

// The seat is found by value and by the index in the seat word's low half,
// so two pieces of one value are told apart (index 0 is the teleporter).
TEST_F(ScenePickTest, TheSeatIsFoundByValueAndIndex) {
  CRVHomeObject* portal = Piece(kPortalGoods, 5, 0, {0, 4, 400});
  CRVHomeObject* first = Piece(kChairGoods, 9, 3, {0, 4, 0});
  CRVHomeObject* second = Piece(kChairGoods, 9, 4, {100, 4, 0});
  EXPECT_EQ(scene_->FindSeat(9, 4), second);
  EXPECT_EQ(scene_->FindSeat(9, 3 | 2u << 16), first);
  EXPECT_EQ(scene_->FindSeat(5, 0), portal);
  EXPECT_EQ(scene_->FindSeat(9, 0), nullptr);
  EXPECT_EQ(scene_->FindSeat(10, 4), nullptr);

  CRVPlayer* me = Avatar(7, {300, 4, 300});
  me->Sit(9, 4);
  me->Update(0.0f, scene_->Camera().View(), 1, 0);
  EXPECT_NEAR(me->Position().x, 100.0f, 30.0f);  // on the second chair
  EXPECT_NEAR(me->Position().z, 0.0f, 30.0f);
}

TEST_F(ScenePickTest, ClickEffectsGoWhenTheirActionEndsOrTheirModelCannotLoad) {
  scene_->ShowClickEffect({0, 104, 0});  // no such model in the content
  ASSERT_EQ(scene_->ClickEffects().size(), 1u);
  RunLoads();
  scene_->Step(0.016f);
  EXPECT_TRUE(scene_->ClickEffects().empty());

  AddModel("P\\Content\\model\\effect\\effect_mouseUp.MDX",
           "model Ring 10\nsequence Pop 0 300\ntexture Ring.dds\nmaterial 0\ngeoset 0\n"
           "box -10 0 -10 10 1 10\nbone 0 -1 Root at 0 0 0\n");
  scene_->ShowClickEffect({0, 104, 0});
  RunLoads();
  scene_->Step(0.1f);
  ASSERT_EQ(scene_->ClickEffects().size(), 1u);
  ExpectNear(scene_->ClickEffects()[0]->Position(), {0, 104, 0});
  for (int i = 0; i < 10 && !scene_->ClickEffects().empty(); ++i) scene_->Step(0.1f);
  EXPECT_TRUE(scene_->ClickEffects().empty());
}

// Units, physics and their syncs only once the home stands; then models,
// effects, the camera, loading and the part under the mouse.
class StepRecordingPlayer : public CRVPlayer {
 public:
  StepRecordingPlayer(CRVScriptBridge& bridge, CVLResManager* manager, std::vector<std::string>& log)
      : CRVPlayer(bridge, manager), log_(log) {}
  void UpdateMovement(float dt) override {
    log_.push_back("move " + std::to_string(UserId()));
    CRVPlayer::UpdateMovement(dt);
  }
  void SyncFromPhysics(float dt) override {
    log_.push_back("sync " + std::to_string(UserId()));
    CRVPlayer::SyncFromPhysics(dt);
  }
  void Update(float dt, const Matrix& view, int32_t animate, int32_t effects) override {
    log_.push_back("update " + std::to_string(UserId()));
    CRVPlayer::Update(dt, view, animate, effects);
  }

 private:
  std::vector<std::string>& log_;
};

TEST_F(ScenePickTest, TheFrameRunsItsStagesInOrder) {
  std::vector<std::string> log;
  std::vector<std::unique_ptr<StepRecordingPlayer>> avatars;
  for (uint32_t id : {3u, 5u}) {
    avatars.push_back(std::make_unique<StepRecordingPlayer>(bridge_, &manager_, log));
    avatars.back()->AddRef();
    PlayerEntry entry;
    entry.userId = id;
    entry.roleId = 1;
    avatars.back()->Enter(entry);
    scene_->AddAvatar(*avatars.back());
  }
  const char* names[] = {"UNITS",   "PHYSICS", "SYNCS",   "UPDATES", "MODELS",
                         "EFFECTS", "CAMERA",  "LOADING", "HOVER"};
  scene_->onFrameStage = [&](CRVSceneManager::FrameStage s) { log.push_back(names[static_cast<int>(s)]); };
  scene_->Step(0.016f);
  EXPECT_EQ(log, (std::vector<std::string>{"UNITS", "move 3", "move 5", "PHYSICS", "SYNCS", "sync 3",
                                           "sync 5", "UPDATES", "update 3", "update 5", "MODELS", "EFFECTS",
                                           "CAMERA", "LOADING", "HOVER"}));
  log.clear();
  scene_->SetSceneReady(false);  // a home being built: no unit moves
  scene_->Step(0.016f);
  EXPECT_EQ(log, (std::vector<std::string>{"MODELS", "EFFECTS", "CAMERA", "LOADING", "HOVER"}));
  scene_->RemoveAllAvatars();
}

}  // namespace
}  // namespace scene_test
