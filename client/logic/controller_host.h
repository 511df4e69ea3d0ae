// What a protocol controller (login, instant messages, home) needs from the
// logic object that owns it. CRVLogic implements it; controller tests use a
// recording host.
#pragma once
#include <cstdint>

#include "platform/core/result.h"

namespace VL3D {
class IScriptEvents;
}

namespace VL3D::Game {

class IControllerHost {
 public:
  virtual ~IControllerHost() = default;
  // Sends one whole packet; refused with E_UNEXPECTED unless the connection is
  // established and the server's authentication info was accepted.
  virtual HRESULT Send(const void* packet, uint32_t length) = 0;
  virtual VL3D::IScriptEvents& Events() = 0;
  // Connection state: 0 none, 1 connecting, 2 connected.
  virtual uint32_t ConnectionState() const = 0;
  // The login controller's state: 0 not logged in, 2 logged in.
  virtual uint32_t LoginState() const = 0;
  // The logged-in user's id (the current user); 0 before a login.
  virtual uint32_t CurrentUserId() const = 0;
};

}  // namespace VL3D::Game
