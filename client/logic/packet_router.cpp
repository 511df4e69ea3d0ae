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
  // The controllers' id ranges do not overlap: at most one of them takes it.
  for (CRVControllerBase* controller : {login_, im_, home_}) {
    if (controller != nullptr && id >= controller->LowestId() && id <= controller->HighestId())
      return controller->Dispatch(packet, length);
  }
  return false;
}

}  // namespace VL3D::Game
