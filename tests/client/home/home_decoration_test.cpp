// Decoration changes of the home and where the avatars are put afterwards.
#include <gtest/gtest.h>

#include <cmath>

#include "client/home/home_records.h"
#include "tests/client/home/home_test_support.h"

using namespace orv_test;
using VL3D::Game::Float3;

namespace {

// Builds a decoration-changed packet: home id, declared decoration size D, then D bytes whose
// bytes 12 to 23 hold the point (x, y, z). With the default 56 that is 12 zeros, 12 bytes of
// floats and 32 zeros.
std::vector<uint8_t> DecorationChanged(uint32_t homeId, float x, float y, float z, uint32_t size = 56) {
  PacketBuilder p(Home::kThisHomeDecoChanged);
  // Below 24 the padding is zero, so the body still carries 24 decoration bytes and no longer
  // matches the declared size.
  p.U32(homeId).U32(size).Zeros(12).F32(x).F32(y).F32(z).Zeros(size >= 24 ? size - 24 : 0);
  return p.Finish();
}

}  // namespace

// The table expects the negated unit vector of (x, z): (3, 4) has length 5, so it faces (-0.6, 0,
// -0.8). It expects (0, 0, 1) whenever either coordinate is within 0.1 of zero, as with (5, 0.1)
// and (-0.1, 5), while (0.11, 0.11) already gets the diagonal.
TEST(HomeDecoration, FacingTable) {
  struct Case {
    float x, z;
    Float3 facing;
  };
  const Case cases[] = {
      {0.05f, 7, {0, 0, 1}},
      {3, 4, {-0.6f, 0, -0.8f}},
      {5, 0.1f, {0, 0, 1}},
      {-0.1f, 5, {0, 0, 1}},
      {-3, -4, {0.6f, 0, 0.8f}},
      {0.11f, 0.11f, {-std::sqrt(0.5f), 0, -std::sqrt(0.5f)}},
      {3e38f, 3e38f, {-std::sqrt(0.5f), 0, -std::sqrt(0.5f)}},  // no overflow to a zero facing
  };
  for (const Case& c : cases) {
    Float3 f = VL3D::Game::HomeRecords::DecorationFacing(c.x, c.z);
    // Each failure prints the x,z pair that produced it.
    EXPECT_NEAR(f.x, c.facing.x, 1e-6) << c.x << "," << c.z;
    // The facing stays in the ground plane, so y must be exactly zero, not merely close.
    EXPECT_EQ(f.y, 0.0f);
    EXPECT_NEAR(f.z, c.facing.z, 1e-6) << c.x << "," << c.z;
  }
}

// EnterWithUsers leaves the fixture in home 7 with two other users. The change at (3, 1, 4) clears
// the avatars and rebuilds from the 56 decoration bytes with the reload flag set. It then resets
// each user, and last the local avatar, to that point facing (-0.6, 0, -0.8), the facing worked
// out for (3, 4).
TEST(HomeDecoration, ThisHomeChangedRebuildsAndPlacesEveryAvatar) {
  HomeFixture f;
  f.EnterWithUsers();
  f.Deliver(DecorationChanged(7, 3, 1, 4));
  Log expected{"scene.ClearAvatars", "scene.SetSceneReady 0", "scene.SetReloadFlag 1", "scene.BuildHome 56"};
  // Users are expected in the order GetUserListInHome returns them, each reset before it is added
  // back.
  for (uint32_t id : f.home.GetUserListInHome()) {
    expected.push_back("u" + Num(id) + ".ResetToPoint (3,1,4) (-0.6,0,-0.8)");
    expected.push_back("scene.AddAvatar u" + Num(id));
  }
  expected.push_back("local.ResetToPoint (3,1,4) (-0.6,0,-0.8)");
  expected.push_back("scene.AddAvatar local");
  expected.push_back("scene.FollowWithCamera local");  // the cleared list had taken the camera's avatar
  EXPECT_EQ(f.scene.log, expected);
  EXPECT_EQ(EventLines(f.host.events), (std::vector<std::string>{"OnThisHomeDecoChanged"}));
  // Two users plus the local avatar.
  EXPECT_EQ(f.scene.avatars.size(), 3u);
}

// Each packet must be ignored. The last one's size 0xFFFFFFF8 makes 12 + D equal 4 modulo 2^32,
// which its 60 trailing bytes would cover if the sum were taken in 32 bits.
TEST(HomeDecoration, ThisHomeChangedIgnoredWhenMalformedOrForAnotherHome) {
  const std::vector<uint8_t> packets[] = {
      DecorationChanged(8, 3, 1, 4),               // another home
      DecorationChanged(7, 3, 1, 4, 55),           // decoration under 56 bytes
      DropLast(DecorationChanged(7, 3, 1, 4), 1),  // one byte short
      DecorationChanged(7, NAN, 1, 4),             // not a point
      DecorationChanged(7, 3e38f, 1, 4),           // far outside any home, as a relayed position may not be
      DecorationChanged(7, 3, -100001, 4),
      PacketBuilder(Home::kThisHomeDecoChanged).U32(7).U32(0xFFFFFFF8).Zeros(60).Finish(),  // 12 + D wraps
  };
  // A fresh fixture per packet keeps one rejected packet from hiding the effects of the next.
  for (const auto& packet : packets) {
    HomeFixture f;
    f.EnterWithUsers();
    f.Deliver(packet);
    EXPECT_TRUE(f.scene.log.empty());
    EXPECT_TRUE(f.host.events.raised.empty());
  }
  HomeFixture f;  // not in a home
  f.Deliver(DecorationChanged(0, 3, 1, 4));
  EXPECT_TRUE(f.host.events.raised.empty());
}

// A reply of 0 leaves edit mode and resets the users, then the local avatar, to the scene's start
// point. They face (0, 0, 1), not the diagonal the facing table gives for (4, 4). The camera does
// not move while the local avatar is not in the scene.
TEST(HomeDecoration, ChangeReturn) {
  HomeFixture f;
  f.EnterWithUsers();
  f.scene.startPoint = {4, 0, 4};
  f.Deliver(PacketBuilder(Home::kHomeDecoration).U32(0).Finish());
  Log expected{"logic.LeaveEditMode"};
  for (uint32_t id : f.home.GetUserListInHome())
    expected.push_back("u" + Num(id) + ".ResetToPoint (4,0,4) (0,0,1)");
  expected.push_back("local.ResetToPoint (4,0,4) (0,0,1)");
  EXPECT_EQ(f.scene.log, expected);
  // With the local avatar in the scene, the camera follows it to the point.
  f.scene.AddAvatar(*f.home.LocalAvatar());
  f.Clear();
  f.Deliver(PacketBuilder(Home::kHomeDecoration).U32(0).Finish());
  EXPECT_EQ(f.scene.log.back(), "scene.FollowWithCamera local");
  f.Clear();
  f.Clear();
  // Any other result, here 2, only switches edit mode off and reports the value, moving no avatar.
  f.Deliver(PacketBuilder(Home::kHomeDecoration).U32(2).Finish());
  EXPECT_EQ(f.scene.log, (Log{"logic.SetEditMode 0"}));
  EXPECT_EQ(EventLines(f.host.events), (std::vector<std::string>{"OnHomeDecoChangeReturn u:2"}));
}
