// Every command from every state a unit can be in, on a scripted character.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "tests/engine/unit/scripted_character.h"
#include "tests/engine/unit/test_unit.h"

namespace {

using unit_test::Log;
using unit_test::LogDispatcher;
using unit_test::ScriptedCharacter;
using unit_test::TestUnit;
using Unit = VL3D::CVLUnit;

// A named way of bringing a fresh unit into one starting state; each row of the table below pairs
// one of these with one command.
struct State {
  const char* name;
  std::function<void(TestUnit&)> enter;
};

// Airborne: the jump was taken by a movement step.
void Airborne(TestUnit& u) {
  // Jump alone only requests the jump (action 4 in the rows); one movement step of a sixtieth of a
  // second turns it into action 5, the same value the movement tests name kUnitActionAirborne.
  u.Jump();
  u.UpdateMovement(1.0f / 60.0f);
}

// Idle enters nothing, so a freshly built unit is tested as it comes.
const State kIdle{"idle", [](TestUnit&) {}};
const State kWalking{"walking", [](TestUnit& u) { u.WalkForward(); }};
const State kRunning{"running", [](TestUnit& u) { u.RunForward(); }};
const State kBackward{"backward", [](TestUnit& u) { u.WalkBackward(); }};
const State kTurningLeft{"turning left", [](TestUnit& u) { u.StartTurn(1); }};
// Running and turning together, so StopMove and StopTurn can be seen undoing one part and leaving
// the other.
const State kRunningTurning{"running, turning left", [](TestUnit& u) {
                              u.RunForward();
                              u.StartTurn(1);
                            }};
const State kJumpRequested{"jump requested", [](TestUnit& u) { u.Jump(); }};
const State kAirborneStill{"airborne", Airborne};
// The run is started on the ground before the jump, so the airborne rows show what a command does
// to a run that is waiting for the landing.
const State kAirborneRunning{"airborne running", [](TestUnit& u) {
                               u.RunForward();
                               Airborne(u);
                             }};

// A command returns the unit's own result, 1 when the rows expect it to take effect and 0 when
// they expect it refused or a no-op.
struct Command {
  const char* name;
  std::function<int32_t(TestUnit&)> run;
};

const Command kWalk{"WalkForward", [](TestUnit& u) { return u.WalkForward(); }};
const Command kRun{"RunForward", [](TestUnit& u) { return u.RunForward(); }};
const Command kBack{"WalkBackward", [](TestUnit& u) { return u.WalkBackward(); }};
const Command kJump{"Jump", [](TestUnit& u) { return u.Jump(); }};
const Command kStop{"StopMove", [](TestUnit& u) { return u.StopMove(); }};
const Command kTurnLeft{"StartTurn(left)", [](TestUnit& u) { return u.StartTurn(1); }};
const Command kTurnRight{"StartTurn(right)", [](TestUnit& u) { return u.StartTurn(0); }};
const Command kStopLeft{"StopTurn(left)", [](TestUnit& u) { return u.StopTurn(1); }};
const Command kStopRight{"StopTurn(right)", [](TestUnit& u) { return u.StopTurn(0); }};
// A far point straight ahead on z, where the rows expect the same answer as WalkForward from idle.
const Command kWalkTo{"WalkTo far", [](TestUnit& u) { return u.WalkTo({0, 0, 100}); }};
// The target is 50 above with a level part of only 0.0005 on x and z; the rows expect it refused
// with nothing changed.
const Command kWalkAbove{"WalkTo above", [](TestUnit& u) { return u.WalkTo({0.0005f, 50, -0.0005f}); }};
const Command kRunTo{"RunTo far", [](TestUnit& u) { return u.RunTo({100, 0, 0}); }};
// A target only 0.05 away on x and z, which the rows likewise expect refused from idle.
const Command kRunNear{"RunTo 0.05 away", [](TestUnit& u) { return u.RunTo({0.05f, 0, 0.05f}); }};

// Expected outcome of one command from one state: the return value, then Movement,
// PendingMovement, Action and Speed read afterwards, and the log as written with a dispatcher.
struct Row {
  const State& state;
  const Command& command;
  int32_t result;
  int32_t movement;
  int32_t pending;
  int32_t action;
  float speed;
  const char* log;
};

// Read off the rows: movement 1, 2 and 3 go with speeds 90, 180 and -90. Commands given while
// airborne return 0, keep the current movement and store the asked one as pending; e.g. airborne
// running + WalkForward leaves movement 2 at 180 with pending 1.
const Row kRows[] = {
    {kIdle, kWalk, 1, 1, 0, 0, 90, "tell:walk+ walk"},
    {kWalking, kWalk, 0, 1, 0, 0, 90, ""},
    {kRunning, kWalk, 1, 1, 0, 0, 90, "tell:walk+ walk"},
    {kAirborneRunning, kWalk, 0, 2, 1, 5, 180, ""},
    {kAirborneStill, kWalk, 1, 1, 0, 5, 90, "tell:walk+ walk"},
    {kIdle, kRun, 1, 2, 0, 0, 180, "tell:run+ run"},
    {kRunning, kRun, 0, 2, 0, 0, 180, ""},
    {kJumpRequested, kRun, 1, 2, 0, 4, 180, "tell:run+"},
    {kAirborneRunning, kRun, 0, 2, 2, 5, 180, ""},
    {kIdle, kBack, 1, 3, 0, 0, -90, "tell:back+ back"},
    {kAirborneRunning, kBack, 0, 2, 3, 5, 180, ""},
    {kIdle, kJump, 1, 0, 0, 4, 0, "tell:jump+ jumpstart"},
    {kRunning, kJump, 1, 2, 2, 4, 180, "tell:jump+ jumpstart"},
    {kJumpRequested, kJump, 0, 0, 0, 4, 0, ""},
    {kAirborneRunning, kJump, 0, 2, 2, 5, 180, ""},
    {kIdle, kStop, 1, 0, 0, 0, 0, "idle"},
    {kWalking, kStop, 1, 0, 0, 0, 0, "tell:walk- idle"},
    {kBackward, kStop, 1, 0, 0, 0, 0, "tell:back- idle"},
    {kRunningTurning, kStop, 1, 0, 0, 0, 0, "tell:run- turnleft"},
    {kAirborneRunning, kStop, 0, 2, 0, 5, 180, ""},
    {kIdle, kTurnLeft, 1, 0, 0, 0, 0, "tell:left+ turnleft"},
    {kIdle, kTurnRight, 1, 0, 0, 0, 0, "tell:right+ turnright"},
    {kTurningLeft, kStopLeft, 1, 0, 0, 0, 0, "tell:left- idle"},
    {kTurningLeft, kStopRight, 0, 0, 0, 0, 0, ""},
    {kRunningTurning, kStopLeft, 1, 2, 0, 0, 180, "tell:left-"},
    {kIdle, kStopLeft, 0, 0, 0, 0, 0, ""},
    {kIdle, kWalkTo, 1, 1, 0, 0, 90, "tell:walk+ walk"},
    {kIdle, kWalkAbove, 0, 0, 0, 0, 0, ""},
    {kIdle, kRunTo, 1, 2, 0, 0, 180, "tell:run+ run"},
    {kIdle, kRunNear, 0, 0, 0, 0, 0, ""},
    {kJumpRequested, kRunTo, 1, 2, 0, 4, 180, "tell:run+"},
    {kAirborneStill, kWalkTo, 0, 0, 0, 5, 0, ""},
};

// Drops every space-separated word that starts with "tell:" and rejoins the rest with single
// spaces; e.g. "tell:run- turnleft" becomes "turnleft" and "tell:run+" becomes the empty string.
std::string WithoutTells(const std::string& log) {
  std::string kept;
  size_t start = 0;
  while (start < log.size()) {
    size_t end = log.find(' ', start);
    if (end == std::string::npos) end = log.size();
    const std::string word = log.substr(start, end - start);
    // rfind with position 0 only matches at the start, so this keeps a word unless "tell:" is its
    // prefix.
    if (word.rfind("tell:", 0) != 0) kept += (kept.empty() ? "" : " ") + word;
    // The last word ends at log.size(), so start steps one past the end and the loop stops.
    start = end + 1;
  }
  return kept;
}

TEST(UnitCommands, EveryCommandFromEveryState) {
  // Each row runs twice; without a dispatcher the expected log is the row's log with its "tell:"
  // words taken out.
  for (const bool withDispatcher : {true, false}) {
    for (const Row& row : kRows) {
      const std::string what =
          std::string(row.state.name) + " + " + row.command.name + (withDispatcher ? "" : " (no dispatcher)");
      Log log;
      LogDispatcher dispatcher(log);
      ScriptedCharacter character;
      TestUnit unit(&log);
      // The character is declared before the unit, so it is destroyed after it and outlives the
      // unit's pointer to it.
      unit.character = &character;
      if (withDispatcher) unit.SetDispatcher(&dispatcher);
      row.state.enter(unit);
      // Cleared after entering the state, so only what the command itself writes is compared.
      log.Clear();
      // The pose is set after entering the state, so the pose check below is about the command
      // alone.
      unit.SetPoseWord(3);

      EXPECT_EQ(row.command.run(unit), row.result) << what;
      EXPECT_EQ(unit.Movement(), row.movement) << what;
      EXPECT_EQ(unit.PendingMovement(), row.pending) << what;
      EXPECT_EQ(unit.Action(), row.action) << what;
      EXPECT_EQ(unit.Speed(), row.speed) << what;
      EXPECT_EQ(log.Joined(), withDispatcher ? std::string(row.log) : WithoutTells(row.log)) << what;
      // Every command stands a seated or lying unit up first.
      EXPECT_EQ(unit.Pose(), 0) << what;
    }
  }
}

// From (10, 0, 10) toward (10, 40, 50) the direction is (0, 40, 40); with its height dropped it is
// (0, 0, 40), which normalises to the expected facing (0, 0, 1).
TEST(UnitCommands, MovingToAPointFacesItLevelAndKeepsTheTarget) {
  ScriptedCharacter character;
  TestUnit unit;
  unit.character = &character;
  unit.position = {10, 0, 10};
  ASSERT_EQ(unit.WalkTo({10, 40, 50}), 1);
  EXPECT_EQ(unit.TargetActive(), 1);
  EXPECT_NEAR(unit.facing.x, 0.0f, 1e-6f);
  EXPECT_NEAR(unit.facing.y, 0.0f, 1e-6f);
  EXPECT_NEAR(unit.facing.z, 1.0f, 1e-6f);
  // The body follows the model, raised by its offset.
  EXPECT_NEAR(character.position.y, 19.0f, 1e-6f);
  // Any other movement command forgets the target.
  unit.RunForward();
  EXPECT_EQ(unit.TargetActive(), 0);
}

// Each case starts from a facing of (-1, 0, 0), so a kept facing shows up as that value; (3, 0, 4)
// has length 5, giving (0.6, 0, 0.8), and the 10 of "leaning up" is dropped before normalising.
TEST(UnitCommands, PositionsThatCannotPlaceTheUnitAreRefusedAndFacingsWithoutALevelPartKept) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    const char* what;
    VL3D::Vector3 position;
    VL3D::Vector3 direction;
    int32_t result;
    VL3D::Vector3 facing;
  };
  const Case cases[] = {
      {"level", {1, 2, 3}, {3, 0, 4}, 1, {0.6f, 0, 0.8f}},
      {"leaning up", {1, 2, 3}, {3, 10, 4}, 1, {0.6f, 0, 0.8f}},
      {"NaN position", {nan, 2, 3}, {1, 0, 0}, 0, {-1, 0, 0}},
      {"infinite position", {1, inf, 3}, {1, 0, 0}, 0, {-1, 0, 0}},
      {"NaN direction", {1, 2, 3}, {nan, 0, 1}, 0, {-1, 0, 0}},
      // Placed; the facing stays as it was.
      {"zero direction", {1, 2, 3}, {0, 0, 0}, 1, {-1, 0, 0}},
      {"straight up", {1, 2, 3}, {0, 5, 0}, 1, {-1, 0, 0}},
      {"straight down", {1, 2, 3}, {0, -5, 0}, 1, {-1, 0, 0}},
  };
  for (const Case& c : cases) {
    ScriptedCharacter character;
    TestUnit unit;
    unit.character = &character;
    unit.facing = {-1, 0, 0};
    EXPECT_EQ(unit.SetPositionAndDirection(c.position, c.direction), c.result) << c.what;
    EXPECT_NEAR(unit.facing.x, c.facing.x, 1e-6f) << c.what;
    EXPECT_NEAR(unit.facing.y, c.facing.y, 1e-6f) << c.what;
    EXPECT_NEAR(unit.facing.z, c.facing.z, 1e-6f) << c.what;
    // A placed unit copies the position, and its body sits 19 above it.
    if (c.result == 1) {
      EXPECT_EQ(unit.position.x, c.position.x) << c.what;
      EXPECT_EQ(character.position.y, c.position.y + 19.0f) << c.what;
    } else {
      // A refused call leaves the default position and never writes a transform.
      EXPECT_EQ(unit.position.x, 0.0f) << c.what;
      EXPECT_EQ(unit.transforms, 0) << c.what;
    }
  }
}

// Without a character the velocity setter returns 0 and the getter leaves its output at the 7 it
// was given, while placing the unit still returns 1.
TEST(UnitCommands, BodyVelocityNeedsABody) {
  TestUnit unit;
  VL3D::Vector3 velocity{7, 7, 7};
  EXPECT_EQ(unit.SetBodyVelocity({1, 2, 3}), 0);
  unit.GetBodyVelocity(&velocity);
  EXPECT_EQ(velocity.x, 7.0f);
  EXPECT_EQ(unit.SetPositionAndDirection({1, 2, 3}, {0, 0, 1}), 1);

  ScriptedCharacter character;
  unit.character = &character;
  EXPECT_EQ(unit.SetBodyVelocity({1, 2, 3}), 1);
  // A NaN component is refused, and the getter still gives the (1, 2, 3) set before it.
  EXPECT_EQ(unit.SetBodyVelocity({std::numeric_limits<float>::quiet_NaN(), 2, 3}), 0);
  unit.GetBodyVelocity(&velocity);
  EXPECT_EQ(velocity.x, 1.0f);
  EXPECT_EQ(velocity.z, 3.0f);
}

}  // namespace
