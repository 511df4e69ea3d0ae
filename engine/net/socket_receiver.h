// What the socket client tells its owner. Every call comes from the game
// thread, inside SocketClientPoll (or a SocketClientClose made there).
#pragma once
#include <cstdint>

namespace VL3D {

class SocketReceiver {
 public:
  virtual ~SocketReceiver() = default;
  // One complete packet, its 2-byte length field included. The bytes are
  // valid until the call returns.
  virtual void OnReceive(const uint8_t* packet, uint16_t length) = 0;
  // The connection (or the attempt) was closed: by the peer, an error or Close.
  virtual void OnDisconnect() = 0;
  virtual void OnConnected() = 0;
  virtual void OnConnectError() = 0;
};

}  // namespace VL3D
