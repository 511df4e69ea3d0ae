// Where a seated avatar's body stands up: out of the side toward where it
// goes, where there is room, and whether a standing body meets a piece.
#include <gtest/gtest.h>

#include <cmath>

#include "client/scene/seat_exit.h"
#include "tests/engine/model/instance/model_fixture.h"

namespace scene_test {
namespace {

using namespace VL3D;
using namespace VL3D::Game;
using model_test::ExpectNear;

// A chair-sized block, and a long low one (a bed along z).
constexpr char kBlock[] = R"(
model Block 70
texture Wood.dds
material 0
geoset 0
box -25 0 -25 25 100 25
bone 0 -1 Root at 0 0 0
)";
constexpr char kLong[] = R"(
model Long 120
texture Wood.dds
material 0
geoset 0
box -50 0 -100 50 40 100
bone 0 -1 Root at 0 0 0
)";
constexpr char kFloor[] = R"(
model Floor 290
texture Wood.dds
material 0
geoset 0
box -200 -2 -200 200 0 200
bone 0 -1 Root at 0 0 0
)";

class SeatExitTest : public model_test::ModelFixture {
 protected:
  std::unique_ptr<CVLModel> Piece(const char* name, const char* description, float turn = 0.0f) {
    AddModel(name, description);
    std::unique_ptr<CVLModel> piece = Instance(name);
    piece->SetPosition({0, 0, 0});
    piece->SetRotation(0.0f, turn, 0.0f);
    piece->UpdateTransform();
    return piece;
  }

  // Seated in the middle of the block, facing out of it along -z.
  const Vector3 seated_{0, 45, 0};
  const Vector3 facing_{0, 0, -1};
};

TEST_F(SeatExitTest, StandsUpOnTheSideTowardThePoint) {
  const auto block = Piece("Block.mdx", kBlock);
  struct Case {
    Vector3 toward;
    Vector3 beside;
  };
  const Case cases[] = {
      {{0, 0, -300}, {0, 0, -55}},    // in front
      {{0, 0, 300}, {0, 0, 55}},      // behind
      {{300, 0, 40}, {55, 0, 0}},     // mostly to one side
      {{-300, 0, -40}, {-55, 0, 0}},  // mostly to the other
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.toward.x + c.toward.z);
    Vector3 out{9, 9, 9};
    ASSERT_TRUE(PointBesidePieceToward(*block, seated_, facing_, c.toward, 30.0f, nullptr, out));
    ExpectNear(out, c.beside, 1e-3f);
  }
  // Without a point, the shortest way out, the front first.
  Vector3 out;
  ASSERT_TRUE(PointBesidePiece(*block, seated_, facing_, 30.0f, out));
  ExpectNear(out, {0, 0, -55}, 1e-3f);
}

TEST_F(SeatExitTest, ASideWithoutRoomGivesWayToTheNextMostTowardIt) {
  const auto block = Piece("Block.mdx", kBlock);
  // A wall behind: the back has no room, the side toward the point has.
  const StandingRoom noBack = [](const Vector3& feet) { return feet.z < 40.0f; };
  Vector3 out;
  ASSERT_TRUE(PointBesidePieceToward(*block, seated_, facing_, {100, 0, 300}, 30.0f, noBack, out));
  ExpectNear(out, {55, 0, 0}, 1e-3f);
  // No room anywhere: nothing, and out is kept.
  out = {1, 2, 3};
  EXPECT_FALSE(PointBesidePieceToward(
      *block, seated_, facing_, {100, 0, 300}, 30.0f, [](const Vector3&) { return false; }, out));
  ExpectNear(out, {1, 2, 3});
}

TEST_F(SeatExitTest, ABodyMeetsTallPiecesWithinItsRadiusButNotLowOnesOrFromAbove) {
  const auto block = Piece("Block.mdx", kBlock);
  const auto floor = Piece("Floor.mdx", kFloor);
  const auto turned = Piece("Long.mdx", kLong, 1.5707964f);  // now long along x
  struct Case {
    const CVLModel* piece;
    Vector3 feet;
    bool meets;
  };
  const Case cases[] = {
      {block.get(), {0, 0, -55}, false},  // beside, clear of it
      {block.get(), {0, 0, -40}, true},   // its radius reaches in
      {block.get(), {0, 100, 0}, false},  // standing on top of it
      {floor.get(), {0, 0, 0}, false},    // the floor is stood on
      {turned.get(), {90, 0, 0}, true},   // along its turned length
      {turned.get(), {0, 0, 90}, false},  // across it, clear
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.feet.x * 1000 + c.feet.y * 100 + c.feet.z);
    EXPECT_EQ(BodyMeetsPiece(*c.piece, c.feet), c.meets);
  }
}

}  // namespace
}  // namespace scene_test
