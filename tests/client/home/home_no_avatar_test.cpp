// A scene that can make no avatar for the current user: the controller keeps
// working without one.
#include <gtest/gtest.h>

#include "tests/client/home/home_test_support.h"

using namespace orv_test;

namespace {

// Refuses the first avatar, which the controller asks for as the local one.
class NoLocalAvatarScene : public RecordingScene {
 public:
  // The first call returns null and leaves the base counter untouched, so the next avatar, made
  // for user 5, is still named "local" by RecordingScene.
  std::unique_ptr<VL3D::Game::IHomeAvatar> CreateAvatar() override {
    if (!refused_) {
      refused_ = true;
      return nullptr;
    }
    return RecordingScene::CreateAvatar();
  }

 private:
  // Set on the first call, so one scene refuses exactly one avatar.
  bool refused_ = false;
};

// A user-enters record with no extension: position (4,5,6), facing (1,0,0), three words, role 3,
// twelve decoration words and a zero flag.
std::vector<uint8_t> UserEnters(uint32_t userId) {
  PacketBuilder p(Home::kUserEnters);
  p.U32(userId).F32(4).F32(5).F32(6).F32(1).F32(0).F32(0).U32(10).U32(14).U32(0).U32(3);
  for (uint32_t i = 0; i < 12; ++i) p.U32(i + 1);
  return p.U32(0).Finish();
}

}  // namespace

TEST(HomeWithoutLocalAvatar, EveryStepWorksWithoutIt) {
  RecordingControllerHost host;
  NoLocalAvatarScene scene;
  platform::FakeClock clock;
  auto home = std::make_unique<VL3D::Game::CRVHSController>(scene, clock);
  home->Start(host);
  // Checked before any packet arrives, so every step below runs with no local avatar at all.
  ASSERT_EQ(home->LocalAvatar(), nullptr);
  auto deliver = [&](const std::vector<uint8_t>& packet) {
    home->Dispatch(packet.data(), static_cast<uint16_t>(packet.size()));
  };

  deliver(EnterHome(7, {{5, false}}));
  EXPECT_EQ(home->CurrentHomeId(), 7u);
  ASSERT_NE(home->FindAvatar(5), nullptr);
  // Records for the current user find no avatar to place, yet the enter is still reported as
  // d:1000 below.
  deliver(UserEnters(HomeFixture::kMe));
  deliver(PacketBuilder(Home::kOwnAvatarRecord).U32(HomeFixture::kMe).Zeros(40).Finish());
  deliver(UserEnters(9));
  deliver(PacketBuilder(Home::kHomeDecoration).U32(0).Finish());
  deliver(PacketBuilder(Home::kThisHomeDecoChanged).U32(7).U32(56).Zeros(56).Finish());
  EXPECT_EQ(EventLines(host.events),
            (std::vector<std::string>{"OnEnterHomeOK u:7", "OnUserEnterHome d:1000", "OnUserEnterHome d:9",
                                      "OnHomeDecoChangeReturn u:0", "OnThisHomeDecoChanged"}));
  EXPECT_EQ(home->GetUserListInHome().size(), 2u);

  const uint32_t decoration[2] = {1, 2};
  // Requests go out regardless: the decoration save and the emotion are the two packets sent.
  EXPECT_TRUE(home->RequestSaveMyDeco(decoration, 2));
  home->DoHomeEmotion(1, "wave");
  EXPECT_EQ(host.sent.size(), 2u);
  home->SetUserDispInfoInHome(HomeFixture::kMe, "me", "");
  home->PopUserHomeMessage(HomeFixture::kMe, 0, "hi");
  home->DrawLabels(nullptr, 0);
  home.reset();  // takes the other users' avatars out of the scene
  EXPECT_TRUE(scene.avatars.empty());
}
