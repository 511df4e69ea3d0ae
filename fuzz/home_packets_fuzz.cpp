// The home controller's packet handlers fed a stream of packets, with a few
// requests in between, against a recording scene. The input is a sequence of
// {u8 selector, u16 body length, body}: the selector picks a message id of the
// home range (or a request), the body follows the 4-byte header.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/client/home/home_test_support.h"

namespace {

constexpr uint16_t kIds[] = {0x1200, 0x1201, 0x1202, 0x1204, 0x1206, 0x1207, 0x1208, 0x1209,
                             0x120A, 0x120B, 0x120C, 0x120E, 0x1210, 0x1211, 0x1212, 0x1213,
                             0x1214, 0x1215, 0x1218, 0x1219, 0x121E, 0x121F, 0x1205, 0x12FF};
constexpr size_t kIdCount = sizeof kIds / sizeof kIds[0];

void Request(VL3D::Game::CRVHSController& home, platform::FakeClock& clock, uint8_t selector,
             const std::string& body) {
  using VL3D::Game::GoodsEntry;
  switch (selector % 6) {
    case 0:
      clock.AdvanceMicroseconds(1'000'000 * (body.empty() ? 1 : static_cast<uint8_t>(body[0])));
      home.SendHomeMessage(1, 2, body.c_str());
      break;
    case 1:
      home.DoHomeEmotion(0, body.c_str());
      break;
    case 2: {
      VL3D::Game::FurnitureInfo object{1, 2, 3, body};
      VL3D::Game::FurnitureClick click{3, &object, body.c_str()};
      home.OnClickFurniture(&click);
      break;
    }
    case 3: {
      std::vector<GoodsEntry> entries(body.size() % 12, GoodsEntry{1, 2, 3});
      home.BuyObject(body.c_str(), entries.data(), static_cast<uint32_t>(entries.size()));
      home.PresentObject(5, body.c_str(), entries.data(), static_cast<uint32_t>(entries.size()));
      break;
    }
    case 4:
      home.SaveGift();
      home.RequestBagList(static_cast<uint32_t>(body.size()));
      break;
    default: {
      uint32_t values[12] = {};
      home.RequestSaveMyDeco(values, static_cast<uint32_t>(body.size() % 14));
      home.QueryBalance();
      home.SetUserDispInfoInHome(static_cast<uint32_t>(body.size()), body.c_str(), "");
      home.PopUserHomeMessage(static_cast<uint32_t>(body.size()), 0, body.c_str());
      break;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  orv_test::RecordingControllerHost host;  // the current user is 1000
  orv_test::RecordingScene scene;
  platform::FakeClock clock;
  VL3D::Game::CRVHSController home(scene, clock);
  home.Start(host);
  size_t at = 0;
  while (at + 3 <= size) {
    uint8_t selector = data[at];
    size_t bodyLength = static_cast<size_t>(data[at + 1] | data[at + 2] << 8);
    at += 3;
    if (bodyLength > size - at) bodyLength = size - at;
    if (bodyLength > 0xFFFF - 4) bodyLength = 0xFFFF - 4;
    const uint8_t* body = data + at;
    at += bodyLength;
    if (selector >= 0x80) {
      Request(home, clock, selector, std::string(reinterpret_cast<const char*>(body), bodyLength));
      continue;
    }
    std::vector<uint8_t> packet(4 + bodyLength);
    uint16_t id = kIds[selector % kIdCount];
    packet[0] = static_cast<uint8_t>(packet.size()), packet[1] = static_cast<uint8_t>(packet.size() >> 8);
    packet[2] = static_cast<uint8_t>(id), packet[3] = static_cast<uint8_t>(id >> 8);
    std::copy(body, body + bodyLength, packet.begin() + 4);
    home.Dispatch(packet.data(), static_cast<uint16_t>(packet.size()));
    // The current user is the local avatar, never a second copy in the map.
    if (host.userId != 0 && home.IsUserInHome(host.userId)) __builtin_trap();
  }
  return 0;
}
