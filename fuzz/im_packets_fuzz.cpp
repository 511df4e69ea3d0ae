// The instant-message controller's packet handlers fed a stream of packets:
// {u8 selector, u16 body length, body}, the selector picking a message id of
// the range, the body following the 4-byte header.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "client/im/im_controller.h"
#include "tests/support/recording_controller_host.h"

namespace {

constexpr uint16_t kIds[] = {0x300, 0x100, 0x101, 0x301, 0x302, 0x303, 0x305,
                             0x306, 0x307, 0x308, 0x30A, 0x103, 0x102, 0x400};
constexpr size_t kIdCount = sizeof kIds / sizeof kIds[0];

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  orv_test::RecordingControllerHost host;
  VL3D::Game::CRVIMController im;
  im.Start(host);
  im.Login(0);
  size_t at = 0;
  while (at + 3 <= size) {
    uint8_t selector = data[at];
    size_t bodyLength = std::min<size_t>(data[at + 1] | data[at + 2] << 8, size - at - 3);
    bodyLength = std::min<size_t>(bodyLength, 0xFFFF - 4);
    at += 3;
    std::vector<uint8_t> packet(4 + bodyLength);
    uint16_t id = kIds[selector % kIdCount];
    packet[0] = static_cast<uint8_t>(packet.size()), packet[1] = static_cast<uint8_t>(packet.size() >> 8);
    packet[2] = static_cast<uint8_t>(id), packet[3] = static_cast<uint8_t>(id >> 8);
    std::copy(data + at, data + at + bodyLength, packet.begin() + 4);
    at += bodyLength;
    im.Dispatch(packet.data(), static_cast<uint16_t>(packet.size()));
  }
  return 0;
}
