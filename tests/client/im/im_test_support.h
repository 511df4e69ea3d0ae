// Shared set-up of the instant-message controller tests.
#pragma once
#include <string>
#include <vector>

#include "client/im/im_controller.h"
#include "client/im/im_messages.h"
#include "tests/support/packet_builder.h"
#include "tests/support/recording_controller_host.h"

namespace orv_test {

class ImFixture {
 public:
  ImFixture() { im.Start(host); }

  void Deliver(const std::vector<uint8_t>& packet) {
    im.Dispatch(packet.data(), static_cast<uint16_t>(packet.size()));
  }

  // An IM login result with the given friends and black-listed users.
  static std::vector<uint8_t> LoginResult(const std::vector<uint32_t>& friends,
                                          const std::vector<uint32_t>& blackList) {
    PacketBuilder p(VL3D::Game::Im::kLogin);
    p.U32(0).U32(0).Text("alpha", 16).Zeros(120).Text("extra-bytes", 24);
    p.U32(static_cast<uint32_t>(friends.size())).U32(static_cast<uint32_t>(blackList.size()));
    for (uint32_t id : friends) p.U32(id);
    for (uint32_t id : blackList) p.U32(id);
    return p.Finish();
  }

  // Logged in with friends 7 and 8 and user 9 black-listed; events cleared.
  void LogIn() {
    im.Login(0);
    Deliver(LoginResult({7, 8}, {9}));
    host.events.raised.clear();
    host.sent.clear();
  }

  RecordingControllerHost host;
  VL3D::Game::CRVIMController im;
};

}  // namespace orv_test
