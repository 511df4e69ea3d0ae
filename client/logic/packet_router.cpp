#include "client/logic/packet_router.h"

namespace VL3D::Game {

bool PacketRouter::Route(const uint8_t* packet, uint16_t length) const {
  if (packet == nullptr || length < 4) return false;
  uint32_t id = uint32_t{packet[2]} | uint32_t{packet[3]} << 8;
  if (id == kPingPacketId) {
    if (length < kPingReplyMinLength || !ping_) return false;
    ping_(packet, length);
    return true;
  }
  CRVControllerBase* target = nullptr;
  if (id >= 1 && id <= 255) {
    target = login_;
  } else if (id >= 256 && id <= 1024) {
    target = im_;
  } else if (id >= 0x1200 && id <= 0x12FF) {
    target = home_;
  }
  return target != nullptr && target->Dispatch(packet, length);
}

}  // namespace VL3D::Game
