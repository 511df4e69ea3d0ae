// The local avatar's unit reports its movement through the dispatcher to the
// home controller, which sends it to the home server.
#include "client/scene/player_dispatcher.h"

#include <gtest/gtest.h>

#include "tests/client/home/home_test_support.h"
#include "tests/client/scene/player_fixture.h"

namespace scene_test {
namespace {

uint32_t CodeOf(const std::vector<uint8_t>& packet) {
  return uint32_t{packet[12]} | uint32_t{packet[13]} << 8 | uint32_t{packet[14]} << 16 |
         uint32_t{packet[15]} << 24;
}

TEST_F(PlayerFixture, UnitMovementIsSentToTheHomeServer) {
  orv_test::HomeFixture home;
  CRVPlayerGISDispather dispatcher(&home.home);
  std::unique_ptr<CRVPlayer> player = NewPlayer();
  player->SetDispatcher(&dispatcher);

  player->RunForward();  // not in a home yet: nothing goes out
  player->StopMove();
  EXPECT_TRUE(home.host.sent.empty());

  home.EnterWithUsers();
  player->RunForward();
  player->UpdateMovement(0.1f);
  player->StopMove();
  player->StartTurn(1);
  player->StopTurn(1);
  std::vector<uint32_t> codes;
  for (const auto& packet : home.host.sent) {
    ASSERT_EQ(packet.size(), 40u);
    EXPECT_EQ(packet[2] | packet[3] << 8, 0x1203);
    codes.push_back(CodeOf(packet));
  }
  EXPECT_EQ(codes, (std::vector<uint32_t>{0x8000000B, 11, 0x8000000D, 13}));
  // The stop carries where the run ended.
  float z;
  std::memcpy(&z, home.host.sent[1].data() + 24, 4);
  EXPECT_NEAR(z, player->Position().z, 1e-3f);
  player->SetDispatcher(nullptr);
}

}  // namespace
}  // namespace scene_test
