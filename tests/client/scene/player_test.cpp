#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "tests/client/scene/player_fixture.h"

namespace scene_test {
namespace {

using model_test::ExpectNear;

bool Starts(const std::string& text, const char* prefix) {
  return text.rfind(prefix, 0) == 0;
}

TEST(PlayerLabelTest, OtherUsersTextCannotReachTheMarkup) {
  struct Case {
    std::string in, escaped, texture;
  } cases[] = {
      {"Ann", "Ann", "tr|Ann"},
      {"<a cmd=\"quit\">x</a>", "&lt;a cmd=&quot;quit&quot;&gt;x&lt;/a&gt;", "tr|<a cmd=\"quit\">x</a>"},
      {"a&lt;b", "a&amp;lt;b", "tr|a&lt;b"},
      {"x|y||", "x|y||", "tr|xy"},
      // GBK characters whose trail byte is '|' (0x7C) stay whole.
      {"\x81\x7c|\xb4\xb2", "\x81\x7c|\xb4\xb2", "tr|\x81\x7c\xb4\xb2"},
      {"", "", "tr|"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EscapeMarkup(c.in), c.escaped) << c.in;
    EXPECT_EQ(NameTexturePath(c.in), c.texture) << c.in;
  }
  EXPECT_EQ(LabelMarkup("<b>", "hi & bye"), "<p align=\"center\"><b>&lt;b&gt;</b><BR>hi &amp; bye</p>");
  EXPECT_EQ(CutGbk("ab\xb4\xb2", 3), "ab");
  EXPECT_EQ(CutGbk("ab\xb4\xb2", 4), "ab\xb4\xb2");
}

TEST(PlayerLabelTest, ShowsForItsTimeThenFadesOutAndHides) {
  PlayerLabel label;
  label.Show("m", 1.0f);
  label.Step(0.5f);
  EXPECT_TRUE(label.Visible());
  EXPECT_FLOAT_EQ(label.alpha, 1.0f);
  label.Step(0.6f);  // 0.1 s past its time: fading out
  EXPECT_EQ(label.time, 0.0f);
  EXPECT_TRUE(label.Visible());
  label.Step(kLabelFadeSeconds);
  EXPECT_FALSE(label.Visible());
}

// A named avatar's label rests on its name: shown from the start, a chat
// line over it for the line's time, then the name again, never hidden;
// without the name it fades out as an unnamed label does.
TEST(PlayerLabelTest, ANameStaysShownBetweenChatLines) {
  PlayerLabel label;
  label.SetRest(NameMarkup("Ann"));
  EXPECT_TRUE(label.Visible());
  EXPECT_EQ(label.markup, "<p align=\"center\"><b>Ann</b></p>");
  label.Step(kLabelFadeSeconds);
  EXPECT_FLOAT_EQ(label.alpha, 1.0f);
  label.Show(LabelMarkup("Ann", "hi"), 1.0f);
  label.SetRest(NameMarkup("Anna"));  // renamed while the line shows: the line stays
  EXPECT_EQ(label.markup, LabelMarkup("Ann", "hi"));
  label.Step(1.5f);
  for (int i = 0; i < 10; ++i) label.Step(kLabelFadeSeconds);
  EXPECT_TRUE(label.Visible());
  EXPECT_EQ(label.markup, NameMarkup("Anna"));
  EXPECT_FLOAT_EQ(label.alpha, 1.0f);
  label.SetRest("");
  label.Step(kLabelFadeSeconds);
  EXPECT_FALSE(label.Visible());
}

// A chat line keeps its speaker and its text (at most kLabelLineMax bytes,
// whole characters) for the drawing to cut it to its box; the name at rest
// carries neither.
TEST(PlayerLabelTest, AChatLineKeepsItsSpeakerAndWholeCharactersUpToItsBound) {
  PlayerLabel label;
  label.SetRest(NameMarkup("Ann"));
  EXPECT_FALSE(label.ShowsLine());
  label.ShowLine("Ann", "hi <you>", 1.0f);
  EXPECT_TRUE(label.ShowsLine());
  EXPECT_EQ(label.markup, LabelMarkup("Ann", "hi <you>"));
  EXPECT_EQ(label.speaker, "Ann");
  EXPECT_EQ(label.line, "hi <you>");
  label.ShowLine("Ann", std::string(kLabelLineMax - 1, 'a') + "\xb4\xb2", 1.0f);
  EXPECT_EQ(label.line, std::string(kLabelLineMax - 1, 'a'));
  label.Step(1.5f);
  EXPECT_FALSE(label.ShowsLine());
  EXPECT_EQ(label.markup, NameMarkup("Ann"));
  EXPECT_TRUE(label.speaker.empty() && label.line.empty());
}

// A name's label at rest is about as wide as the name, within the box; a
// chat line over it gets the whole box, and the name's width comes back.
TEST(PlayerLabelTest, ANameRestsInABoxAboutAsWideAsTheName) {
  EXPECT_EQ(NameLabelWidth(""), kNameLabelMinWidth);
  EXPECT_EQ(NameLabelWidth("1001"), 4 * 9 + 24);
  EXPECT_EQ(NameLabelWidth("\xd0\xa1\xc3\xf7"), 4 * 9 + 24);  // two double-byte characters
  EXPECT_EQ(NameLabelWidth(std::string(63, 'W')), kNameLabelWidth);
  PlayerLabel label;
  label.SetRest(NameMarkup("guest"), NameLabelWidth("guest"));
  EXPECT_EQ(label.width, NameLabelWidth("guest"));
  label.Show(LabelMarkup("guest", "hi"), 1.0f);
  EXPECT_EQ(label.width, kLabelWidth);
  label.Step(1.5f);
  EXPECT_EQ(label.width, NameLabelWidth("guest"));
}

TEST(SeatTest, PointNamesAndFacings) {
  EXPECT_EQ(SeatPointName(0x0000'0003), "attach_haunch");
  EXPECT_EQ(SeatPointName(0x0002'0003), "attach_haunch_2");
  Vector3 facing{1, 2, 3};
  EXPECT_TRUE(SeatFacing({0, 0.5f, 2}, facing));
  ExpectNear(facing, {0, 0, -1});
  // A vertical or broken seat axis leaves the facing as it was.
  EXPECT_FALSE(SeatFacing({0, 1, 0}, facing));
  EXPECT_FALSE(SeatFacing({NAN, 0, 1}, facing));
  ExpectNear(facing, {0, 0, -1});
}

class PlayerTest : public PlayerFixture {};

TEST_F(PlayerTest, RoleModelLoadsAndAnUnknownRoleFails) {
  auto player = NewPlayer();
  EXPECT_TRUE(Starts(player->ActionName(), "stand"));
  CRVPlayer stranger(bridge_, &manager_);
  PlayerEntry entry;
  entry.roleId = 99;
  stranger.Enter(entry);
  EXPECT_EQ(stranger.LoadModel(), E_FAIL);
}

// Records of other users with points that cannot be in a home leave the
// avatar where it was.
TEST_F(PlayerTest, PointsOutsideAnyHomeAreIgnored) {
  auto player = NewPlayer();
  PlayerEntry entry;
  entry.roleId = 1;
  entry.position = {10, 20, 30};
  player->Enter(entry);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  for (const Vector3& bad : {Vector3{1e30f, 0, 0}, Vector3{0, -2e5f, 0}, Vector3{nan, 0, 0},
                             Vector3{0, 0, std::numeric_limits<float>::infinity()}}) {
    entry.position = bad;
    player->Enter(entry);
    player->ApplyRemoteState(bad, {0, 0, 1}, 0, 0);
    ExpectNear(player->Position(), {10, 20, 30});
  }
  player->ApplyRemoteState({-99999, 4, 5}, {0, 0, 1}, 0, 0);  // far, but still a place
  ExpectNear(player->Position(), {-99999, 4, 5});
}

TEST_F(PlayerTest, EnterTakesCodesPoseAndSeat) {
  auto player = NewPlayer();
  struct Case {
    uint32_t movement, turn, pose;
    int32_t unitMovement, unitTurn, playerPose;
    const char* action;
  } cases[] = {
      {kCodeWalk, 0, 0, kUnitMoveWalk, kUnitTurnNone, kPoseStanding, "walk"},
      {kCodeRun, kCodeTurnLeft, 0, kUnitMoveRun, kUnitTurnLeft, kPoseStanding, "run"},
      {kCodeBackward, kCodeTurnRight, 0, kUnitMoveBackward, kUnitTurnRight, kPoseStanding, "back"},
      {kCodeJump, 0, 0, kUnitMoveNone, kUnitTurnNone, kPoseStanding, "stand"},  // a jump code stands
      {0, kCodeTurnLeft, 0, kUnitMoveNone, kUnitTurnLeft, kPoseStanding, "turnleft"},
      {0, 0, kPoseCodeSit, kUnitMoveNone, kUnitTurnNone, kPoseSeated, "sit"},
      {0, 0, kPoseCodeLie, kUnitMoveNone, kUnitTurnNone, kPoseLying, "lying"},
  };
  for (const Case& c : cases) {
    player->StopMove();
    player->StopTurn(1);
    player->StopTurn(0);
    PlayerEntry entry;
    entry.roleId = 1;
    entry.position = {10, 20, 30};
    entry.facing = {1, 0, 0};
    entry.movementCode = c.movement;
    entry.turnCode = c.turn;
    entry.poseCode = c.pose;
    entry.seatObject = 4;
    entry.seatWord = 0x10001;
    player->Enter(entry);
    EXPECT_EQ(player->Movement(), c.unitMovement) << c.action;
    EXPECT_EQ(player->Turn(), c.unitTurn) << c.action;
    EXPECT_EQ(player->Pose(), c.playerPose) << c.action;
    EXPECT_TRUE(Starts(player->ActionName(), c.action)) << c.action << " got " << player->ActionName();
    EXPECT_EQ(player->UserId(), 7u);  // a zero id keeps the one before
    EXPECT_EQ(player->SeatWord(), 0x10001u);
    ExpectNear(player->Position(), {10, 20, 30});
    ExpectNear(player->Facing(), {1, 0, 0});
  }
}

TEST_F(PlayerTest, NamedActionsDanceAndTalkByPrefixAndNothingWhileSeated) {
  auto player = NewPlayer();
  for (const char* name : {"dance", "DANCE", "Talk"}) {
    player->PlayAction(name);
    const std::string prefix = std::string(name) == "Talk" ? "talk" : "dance";
    EXPECT_TRUE(Starts(player->ActionName(), prefix.c_str())) << name << " got " << player->ActionName();
  }
  player->PlayAction("jump_start");
  EXPECT_EQ(player->ActionName(), "jump_start");
  player->Sit(3, 1);
  EXPECT_TRUE(Starts(player->ActionName(), "sit"));
  player->PlayAction("dance");
  EXPECT_TRUE(Starts(player->ActionName(), "sit"));
  player->Lie(3, 1);
  EXPECT_EQ(player->ActionName(), "lying1");
}

TEST_F(PlayerTest, JumpAndTurnHooks) {
  auto player = NewPlayer();
  player->OnInAir();
  EXPECT_EQ(player->ActionName(), "jump_end");  // not moving
  player->WalkForward();
  player->OnInAir();
  EXPECT_EQ(player->ActionName(), "jump");
  player->OnTurnLeft();  // moving: no turn action
  EXPECT_EQ(player->ActionName(), "jump");
  player->OnLandRun();
  EXPECT_EQ(player->ActionName(), "jump_landrun");
  EXPECT_TRUE(player->LandRun());
  // The landing run ends into the run without a fade.
  for (int i = 0; i < 20 && player->LandRun(); ++i) player->Update(0.05f, Matrix{}, 1, 0);
  EXPECT_FALSE(player->LandRun());
  EXPECT_EQ(player->ActionName(), "run");
  EXPECT_EQ(player->PreviousAction().index, -1);
}

TEST_F(PlayerTest, DecorationListOfThirteenIsRefusedAndTheOldOneStays) {
  auto player = NewPlayer();
  const uint32_t twelve[12] = {190001, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 5};
  ASSERT_TRUE(player->SetDecorationList(twelve, 12));
  const uint32_t thirteen[13] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13};
  EXPECT_FALSE(player->SetDecorationList(thirteen, 13));
  EXPECT_EQ(player->Decoration()[0], 190001u);
  EXPECT_EQ(player->Decoration()[11], 5u);
}

TEST_F(PlayerTest, NameTextureIsLayout65000AndSurvivesANewDecoration) {
  auto player = NewPlayer();
  player->SetName("Ann|e");
  const uint32_t shirt[1] = {190001};
  player->SetDecorationList(shirt, 1);
  RunLoads();
  bool named = false, shirted = false;
  for (const auto* layouts : {&player->FirstLayouts(), &player->SecondLayouts()}) {
    for (const LayoutRecord* record : *layouts) {
      if (record->layoutId == kNameLayoutId && record->texture != nullptr)
        named = std::string(record->texture->Name()) == "tr|Anne";
      if (record->layoutId == 0 && record->texture != nullptr) shirted = true;
    }
  }
  EXPECT_TRUE(named);
  EXPECT_TRUE(shirted);
}

TEST_F(PlayerTest, SeatedAvatarHangsItsOwnSeatPointOnTheSeatsPoint) {
  auto player = NewPlayer();
  CRVHomeObject chair;
  chair.AddRef();
  HomeObjectRecord record;
  record.value = 4;
  // Turned 90 degrees about y: the seat's forward axis is +x.
  record.orientation = QuaternionRotationAxis({0, 1, 0}, 1.5707964f);
  const Vector3 at{100, 4, 50};
  ASSERT_EQ(chair.SetUp(bridge_, &manager_, 180001, record, &at), 1);
  RunLoads();
  chair.Update(0.0f, Matrix{}, 1, 0);
  player->SetSeatLookup([&chair](uint32_t value, uint32_t) { return value == 4 ? &chair : nullptr; });
  player->Sit(4, 1);
  for (int frame = 0; frame < 10; ++frame) player->Update(0.1f, Matrix{}, 1, 0);  // the sit fades in
  // The chair's seat point is 45 above its origin; the avatar's seat point
  // comes down to 38 above its feet as it sits (its hips a thigh's half
  // thickness above the seat), so its feet are just above the chair's
  // floor, not under it.
  ExpectNear(player->Position(), {100, 11, 50}, 1e-2f);
  ExpectNear(player->Facing(), {-1, 0, 0}, 1e-3f);
  // Standing avatars are not moved by a seat.
  player->SetPose(kPoseStanding);
  player->SetPosition({0, 0, 0});
  player->Update(0.0f, Matrix{}, 1, 0);
  ExpectNear(player->Position(), {0, 0, 0}, 1);
}

}  // namespace
}  // namespace scene_test
