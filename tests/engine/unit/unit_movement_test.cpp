// The unit's movement step, physics sync and update on a scripted character.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/engine/unit/scripted_character.h"
#include "tests/engine/unit/test_unit.h"

namespace {

using platform::physics::kSliding;
using platform::physics::kSupported;
using platform::physics::kUnsupported;
using Vec3 = VL3D::Vector3;
using unit_test::Log;
using unit_test::LogDispatcher;
using unit_test::ScriptedCharacter;
using unit_test::TestUnit;

// One frame at 60 frames a second; 61 of them is the first count past one second in the falling
// test.
constexpr float kFrame = 1.0f / 60.0f;

// A unit wired to a scripted character and to a dispatcher that writes into the same log, so tells
// and hooks come out in one joined string.
struct Rig {
  Log log;
  LogDispatcher dispatcher{log};
  ScriptedCharacter character;
  TestUnit unit{&log};
  Rig() {
    unit.character = &character;
    unit.SetDispatcher(&dispatcher);
  }
  // Steps in the order a frame needs them: the movement step, then the character's reported state,
  // then the sync from physics, then the unit's update.
  void Frame(int32_t state) {
    unit.UpdateMovement(kFrame);
    character.state = state;
    unit.SyncFromPhysics(kFrame);
    unit.Update(kFrame, VL3D::Matrix{}, 1, 1);
  }
};

// G: supported, S: sliding, -: nothing underneath; J: a jump starts on that
// frame. The answer is the support each frame handed to the character.
std::string RunSupport(const std::string& frames) {
  // For each frame the support is scripted before UpdateMovement runs; the character's last
  // recorded input shows what the unit handed on.
  Rig rig;
  std::string handed;
  for (const char f : frames) {
    if (f == 'J') {
      rig.unit.Jump();
      // A jump frame is itself scripted as supported ground, so any change in what is handed on
      // comes from the jump.
      rig.character.support = ScriptedCharacter::Surface(kSupported);
    } else {
      rig.character.support = ScriptedCharacter::Surface(f == 'G'   ? kSupported
                                                         : f == 'S' ? kSliding
                                                                    : kUnsupported);
    }
    rig.unit.UpdateMovement(kFrame);
    const int32_t state = rig.character.inputs.back().surface.supportedState;
    handed += state == kSupported ? 'G' : state == kSliding ? 'S' : '-';
  }
  return handed;
}

// "G--------" hands G then five G for the first five unsupported frames, then "-".
TEST(UnitMovement, UnsupportedFramesUseTheLastGroundForAGraceOfFive) {
  struct Case {
    const char* frames;
    const char* handed;
  };
  // In "G---G-------" three grace frames are used before the second G, so only two more follow it
  // before "-" shows; in the third case the G after a passed grace starts a fresh five, and the
  // later G, coming straight after those five, adds none.
  const Case cases[] = {
      {"G--------", "GGGGGG---"},
      // Short stretches add up: ground in between keeps the count ...
      {"G---G-------", "GGGGGGG-----"},
      {"G--G--G-G--", "GGGGGGGGG--"},
      // ... until it has passed the grace; the next ground starts it again.
      {"G------G-----G------", "GGGGGG-GGGGGGG------"},
      // Over a rounded edge the body touches only steep surfaces.
      {"GSSSSSSS", "GGGGGGSS"},
      // A jump gives the grace up at once.
      {"GJ---", "GG---"},
      {"GJ---G--", "GG---GGG"},
  };
  for (const Case& c : cases) EXPECT_EQ(RunSupport(c.frames), c.handed) << c.frames;
}

// UD follows the movement: walking -1, running -2 and backward 1, with LR always 0.
TEST(UnitMovement, TheCharacterInputFollowsTheUnitsSpeed) {
  struct Case {
    const char* what;
    int32_t (VL3D::CVLUnit::*command)();
    float inputUD;
    float velocityX;  // of the body's (5, -7, 5), as handed over
  };
  // Standing runs no command, hence the null member pointer.
  const Case cases[] = {
      {"standing", nullptr, 0.0f, 0.0f},
      {"walking", &VL3D::CVLUnit::WalkForward, -1.0f, 5.0f},
      {"running", &VL3D::CVLUnit::RunForward, -2.0f, 5.0f},
      {"backward", &VL3D::CVLUnit::WalkBackward, 1.0f, 5.0f},
  };
  for (const Case& c : cases) {
    Rig rig;
    if (c.command != nullptr) (rig.unit.*c.command)();
    rig.character.velocity = {5, -7, 5};
    rig.character.position = {1, 2, 3};
    rig.character.output = {4, 5, 6};
    // A step of 0.02 s gives the expected inverse of 1 / 0.02 = 50.
    rig.unit.UpdateMovement(0.02f);
    const platform::physics::CharacterInput& input = rig.character.inputs.back();
    EXPECT_EQ(input.inputUD, c.inputUD) << c.what;
    EXPECT_EQ(input.inputLR, 0.0f) << c.what;
    EXPECT_EQ(input.velocity.x, c.velocityX) << c.what;
    EXPECT_EQ(input.velocity.y, -7.0f) << c.what;
    EXPECT_FALSE(input.wantJump) << c.what;
    EXPECT_NEAR(input.invDeltaTime, 50.0f, 1e-3f) << c.what;
    EXPECT_EQ(input.position.x, 1.0f) << c.what;
    // The expected gravity handed over is -1600 on y.
    EXPECT_EQ(input.gravity.y, -1600.0f) << c.what;
    // The character's answer goes on the body.
    EXPECT_EQ(rig.character.velocity.z, 6.0f) << c.what;
  }
  // No time: the model's position, and a fixed inverse.
  Rig rig;
  // With no time the input's position comes from the unit's own position of 9, not from the
  // character's, and the inverse stays at 50 rather than dividing by zero.
  rig.unit.position = {9, 9, 9};
  rig.unit.UpdateMovement(0.0f);
  EXPECT_EQ(rig.character.inputs.back().position.x, 9.0f);
  EXPECT_EQ(rig.character.inputs.back().invDeltaTime, 50.0f);
}

TEST(UnitMovement, TurningTurnsTheFacingUnlessAnActionRuns) {
  Rig rig;
  rig.unit.StartTurn(0);
  // StartTurn(0) is the right turn; the expected facing is (sin(pi/4), 0, cos(pi/4)).
  rig.unit.UpdateMovement(0.5f);  // half a second at pi/2 per second: an eighth of a turn
  EXPECT_NEAR(rig.unit.facing.x, std::sin(3.14159265f / 4), 1e-5f);
  EXPECT_NEAR(rig.unit.facing.z, std::cos(3.14159265f / 4), 1e-5f);
  // Once the jump is asked for, the next step hands wantJump to the character and leaves the
  // facing where it was.
  rig.unit.Jump();
  const Vec3 before = rig.unit.facing;
  rig.unit.UpdateMovement(0.5f);
  EXPECT_EQ(rig.unit.facing.x, before.x);
  EXPECT_TRUE(rig.character.inputs.back().wantJump);
  EXPECT_EQ(rig.unit.Action(), VL3D::kUnitActionAirborne);
}

// Frame(2) reports state 2 every frame: 60 frames, exactly one second, are not yet a fall, while
// the 61st makes the unit airborne with the run kept as pending.
TEST(UnitMovement, FallingForMoreThanASecondMakesTheUnitAirborneUntilItLands) {
  Rig rig;
  rig.unit.RunForward();
  rig.log.Clear();
  for (int i = 0; i < 60; ++i) rig.Frame(2);
  EXPECT_EQ(rig.unit.Action(), VL3D::kUnitActionNone);
  rig.Frame(2);
  EXPECT_EQ(rig.unit.Action(), VL3D::kUnitActionAirborne);
  EXPECT_EQ(rig.unit.PendingMovement(), VL3D::kUnitMoveRun);
  EXPECT_EQ(rig.log.Joined(), "inair");
  // The action ending in the air does not run the fall hook twice.
  rig.unit.actionEnded = true;
  rig.Frame(2);
  rig.unit.actionEnded = false;
  // State 0 lands the unit; the pending run resumes, logging "landrun", with speed 180.
  rig.Frame(0);
  EXPECT_EQ(rig.log.Joined(), "inair landrun");
  EXPECT_EQ(rig.unit.Action(), VL3D::kUnitActionNone);
  EXPECT_EQ(rig.unit.Speed(), 180.0f);
}

// Five drops of 30 unsupported frames each, separated by a single landed frame, add up to 150
// frames, and none of them makes a fall.
TEST(UnitMovement, ShortDropsWithGroundBetweenDoNotAddUpToAFall) {
  Rig rig;
  for (int step = 0; step < 5; ++step) {
    for (int i = 0; i < 30; ++i) rig.Frame(2);
    rig.Frame(0);
  }
  EXPECT_EQ(rig.unit.Action(), VL3D::kUnitActionNone);
  EXPECT_EQ(rig.log.Joined(), "");
}

// A jump, two frames in the air and a landing; a command given between the two air frames replaces
// the pending movement, and StopMove in the air clears it, so the landing logs plain "land".
TEST(UnitMovement, LandingResumesThePendingMovement) {
  struct Case {
    const char* what;
    int32_t (VL3D::CVLUnit::*before)();
    int32_t (VL3D::CVLUnit::*inAir)();
    const char* log;
    int32_t movement;
    float speed;
  };
  const Case cases[] = {
      {"standing jump", nullptr, nullptr, "tell:jump+ jumpstart land", 0, 0.0f},
      {"running jump", &VL3D::CVLUnit::RunForward, nullptr, "tell:jump+ jumpstart landrun", 2, 180.0f},
      {"walking jump", &VL3D::CVLUnit::WalkForward, nullptr, "tell:jump+ jumpstart landwalk", 1, 90.0f},
      {"running, then backward", &VL3D::CVLUnit::RunForward, &VL3D::CVLUnit::WalkBackward,
       "tell:jump+ jumpstart landback", 3, -90.0f},
      {"running, stopped in the air", &VL3D::CVLUnit::RunForward, &VL3D::CVLUnit::StopMove,
       "tell:jump+ jumpstart tell:jump- land", 0, 0.0f},
  };
  for (const Case& c : cases) {
    Rig rig;
    if (c.before != nullptr) (rig.unit.*c.before)();
    rig.log.Clear();
    ASSERT_EQ(rig.unit.Jump(), 1) << c.what;
    rig.Frame(2);
    if (c.inAir != nullptr) (rig.unit.*c.inAir)();
    rig.Frame(2);
    rig.Frame(0);
    EXPECT_EQ(rig.log.Joined(), c.log) << c.what;
    EXPECT_EQ(rig.unit.Action(), VL3D::kUnitActionNone) << c.what;
    EXPECT_EQ(rig.unit.Movement(), c.movement) << c.what;
    EXPECT_EQ(rig.unit.Speed(), c.speed) << c.what;
    // After the landing frame the last state read from the character is 0, the landed state.
    EXPECT_EQ(rig.unit.LastCharacterState(), 0) << c.what;
  }
}

// With actionEnded set on the ground the idle hook runs; the walking unit's two air frames log
// "inair" alone.
TEST(UnitMovement, AnEndedActionRunsTheIdleOrTheFallHook) {
  Rig rig;
  rig.unit.actionEnded = true;
  rig.Frame(0);
  EXPECT_EQ(rig.log.Joined(), "idle");
  rig.unit.WalkForward();
  rig.log.Clear();
  rig.Frame(2);  // in the air, not yet a fall
  rig.Frame(2);
  EXPECT_EQ(rig.log.Joined(), "inair");
}

// The unit walks toward (0, 0, 100) and is then moved and turned by hand, so one Update decides
// arrival from those values alone.
TEST(UnitMovement, ArrivalStopsAtOrPastTheTargetAndWhenTheFacingCanNoLongerReachIt) {
  struct Case {
    const char* what;
    Vec3 position;  // where the unit is moved to after starting
    float turn;     // radians turned after starting
    bool stopped;
  };
  // A quarter turn, pi/2; turned back is pi.
  const float quarter = 3.14159265f / 2;
  // 0.3 rad keeps walking; the quarter and the half turn stop it, as do reaching z 100 and z 103.
  const Case cases[] = {
      {"on the way", {0, 0, 50}, 0.0f, false},         {"at the target", {0, 0, 100}, 0.0f, true},
      {"past it", {0.5f, 0, 103}, 0.0f, true},         {"turned a little", {0, 0, 50}, 0.3f, false},
      {"turned a quarter", {0, 0, 50}, quarter, true}, {"turned back", {0, 0, 50}, 2 * quarter, true},
  };
  for (const Case& c : cases) {
    Rig rig;
    ASSERT_EQ(rig.unit.WalkTo({0, 0, 100}), 1) << c.what;
    rig.log.Clear();
    rig.unit.position = c.position;
    // The third argument is the turn in radians after starting.
    rig.unit.RotateFrame(0, 0, c.turn);
    rig.unit.Update(kFrame, VL3D::Matrix{}, 1, 1);
    EXPECT_EQ(rig.unit.TargetActive(), c.stopped ? 0 : 1) << c.what;
    EXPECT_EQ(rig.unit.Movement(), c.stopped ? 0 : 1) << c.what;
    // A stop logs the walk's release tell followed by the idle hook.
    EXPECT_EQ(rig.log.Joined(), c.stopped ? "tell:walk- idle" : "") << c.what;
  }
}

TEST(UnitMovement, TheModelFollowsTheBodyLessItsOffset) {
  Rig rig;
  // A body y of 119 puts the model at 100, its 19 offset below.
  rig.character.position = {10, 119, 30};
  rig.unit.SyncFromPhysics(kFrame);
  EXPECT_EQ(rig.unit.position.x, 10.0f);
  EXPECT_EQ(rig.unit.position.y, 100.0f);
  EXPECT_EQ(rig.unit.position.z, 30.0f);
}

}  // namespace
