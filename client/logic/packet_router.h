// Routing of server packets by message id (the u16 at offset 2): the ping
// reply is handled by the logic object itself, every other id goes to the
// controller whose id range holds it, and anything else is dropped.
#pragma once
#include <cstdint>
#include <functional>

#include "client/logic/controller_base.h"
#include "client/logic/ping_schedule.h"

namespace VL3D::Game {

inline constexpr uint16_t kPingReplyMinLength = 8;

class PacketRouter {
 public:
  using PingHandler = std::function<void(const uint8_t* packet, uint16_t length)>;

  // Any controller may be null (its range is then dropped).
  PacketRouter(CRVControllerBase* login, CRVControllerBase* im, CRVControllerBase* home, PingHandler ping)
      : login_(login), im_(im), home_(home), ping_(std::move(ping)) {}

  void SetHome(CRVControllerBase* home) { home_ = home; }

  // True when the packet was handed on (to the ping handler or a controller
  // that has a handler for its id).
  bool Route(const uint8_t* packet, uint16_t length) const;

 private:
  CRVControllerBase* login_;
  CRVControllerBase* im_;
  CRVControllerBase* home_;
  PingHandler ping_;
};

}  // namespace VL3D::Game
