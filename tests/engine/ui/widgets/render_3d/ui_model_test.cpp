// Timed moves and turns of scene models without a resource: how far each
// frame takes them, the frame whose step ends them (with exactly the time
// left), instant ones, and refused values.
#include "engine/ui/widgets/render_to_scene/ui_model.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using VL3D::Matrix;
using VL3D::Vector3;
using VL3D::UI::CVLUIModel;

TEST(UiModel, TimedMovesAdvanceByFrameAndEndWithTheTimeLeft) {
  struct Case {
    const char* what;
    float distance, time, dt;
    std::vector<float> positions;  // z after each frame
    int endFrame;                  // the frame whose step sets the end bit, -1 none
  };
  const Case cases[] = {
      {"10 over 2 s in 0.5 s frames", 10, 2, 0.5f, {2.5f, 5, 7.5f, 10, 10}, 3},
      {"10 over 1.2 s: a short last step", 10, 1.2f, 0.5f, {4.1666667f, 8.333333f, 10, 10}, 2},
      {"backwards", -4, 1, 0.25f, {-1, -2, -3, -4}, 3},
      {"time 0 moves at once", 10, 0, 0.5f, {10, 10}, -1},
      {"time 0.00005 counts as 0", 10, 0.00005f, 0.5f, {10, 10}, -1},
      {"a frame longer than the move", 3, 0.5f, 2.0f, {3, 3}, 0},
  };
  for (const Case& c : cases) {
    CVLUIModel model;
    ASSERT_TRUE(model.StartMove(c.distance, c.time)) << c.what;
    for (size_t f = 0; f < c.positions.size(); ++f) {
      const uint32_t bits = model.Step(c.dt, Matrix{});
      EXPECT_NEAR(model.Position().z, c.positions[f], 1e-4f) << c.what << " frame " << f;
      EXPECT_EQ(bits, static_cast<int>(f) == c.endFrame ? VL3D::UI::kMoveEnded : 0u)
          << c.what << " frame " << f;
    }
    EXPECT_FALSE(model.IsMoving()) << c.what;
  }
}

TEST(UiModel, TimedTurnsTurnAboutTheirOwnAxesAtTheirRate) {
  CVLUIModel model;
  ASSERT_TRUE(model.StartTurn(0.0f, 1.5f, 0.0f, 3.0f));
  EXPECT_FLOAT_EQ(model.TurnRates().y, 0.5f);
  for (int frame = 1; frame <= 3; ++frame) {
    const uint32_t bits = model.Step(1.0f, Matrix{});
    EXPECT_EQ(bits, frame == 3 ? VL3D::UI::kTurnEnded : 0u) << frame;
    // About the up axis: the facing stays level and has turned 0.5 a second.
    EXPECT_NEAR(model.Facing().y, 0.0f, 1e-5f);
    EXPECT_NEAR(std::acos(model.Facing().z), 0.5f * frame, 1e-4f) << frame;
    EXPECT_NEAR(model.Up().y, 1.0f, 1e-5f);
  }
  EXPECT_EQ(model.Step(1.0f, Matrix{}), 0u);

  // Pitch (x) turns about the right axis; an instant turn at once.
  CVLUIModel pitched;
  ASSERT_TRUE(pitched.StartTurn(0.25f, 0.0f, 0.0f, 0.0f));
  EXPECT_FALSE(pitched.IsTurning());
  EXPECT_NEAR(pitched.Facing().x, 0.0f, 1e-5f);
  EXPECT_NEAR(std::fabs(pitched.Facing().y), std::sin(0.25f), 1e-4f);

  // A move and a turn that end in the same frame report both bits.
  CVLUIModel both;
  both.StartMove(1.0f, 1.0f);
  both.StartTurn(0.0f, 1.0f, 0.0f, 1.0f);
  EXPECT_EQ(both.Step(1.0f, Matrix{}), VL3D::UI::kMoveEnded | VL3D::UI::kTurnEnded);
}

TEST(UiModel, ValuesThatAreNotFiniteStartNothingAndNamesHoldSixtyFourCharacters) {
  CVLUIModel model;
  EXPECT_FALSE(model.StartMove(NAN, 1.0f));
  EXPECT_FALSE(model.StartMove(1.0f, INFINITY));
  EXPECT_FALSE(model.StartTurn(0.0f, NAN, 0.0f, 1.0f));
  EXPECT_FALSE(model.IsMoving());
  EXPECT_FALSE(model.IsTurning());
  model.Step(NAN, Matrix{});
  EXPECT_EQ(model.Position(), (Vector3{0, 0, 0}));

  const std::string longest(64, 'n');
  EXPECT_TRUE(model.SetName(longest.c_str()));
  EXPECT_EQ(model.Name(), longest);
  EXPECT_FALSE(model.SetName((longest + "x").c_str()));
  EXPECT_FALSE(model.SetName(nullptr));
  EXPECT_EQ(model.Name(), longest);
}

}  // namespace
