/*
 * Builds ping replies and commits the test faults. Misbehave queues its fault through
 * ForEachSession, so it applies to the sessions present when the server thread runs the command,
 * not those present at the call.
 */
#include "tools/community-server/misbehaviour.h"

#include <cstring>

namespace community_server {

Bytes MakePingReply(float seconds) {
  uint8_t echo[4];
  std::memcpy(echo, &seconds, 4);
  return MakePingReply(echo);
}

Bytes MakePingReply(const uint8_t echo[4]) {
  Bytes reply = MakePacket(8, 2);
  std::memcpy(reply.data() + 4, echo, 4);
  return reply;
}

void Misbehave(CommunityServer& server, Misbehaviour what) {
  server.ForEachSession([what](Session& s) {
    Bytes ping = MakePingReply(1.0f);
    switch (what) {
      case Misbehaviour::kCloseMidPacket:
      case Misbehaviour::kResetMidPacket:
        // Sends five of the reply's eight bytes: the 4-byte header and one byte of the echo.
        s.Send(Bytes(ping.begin(), ping.begin() + 5));
        s.Close(what == Misbehaviour::kResetMidPacket);
        break;
      case Misbehaviour::kLengthBelowFour:
        s.Send({0, 0, 1, 0, 2, 0, 3, 0, 0xEE});
        s.Send(ping);
        break;
      case Misbehaviour::kLengthAboveBody: {
        // Builds a real 10-byte packet whose length field is then raised to 100, leaving the
        // client waiting on 90 bytes that never come.
        Bytes partial = MakePacket(10, 2);
        PutU16(partial, 0, 100);
        s.Send(partial);
        s.Close();
        break;
      }
      case Misbehaviour::kStall:
        s.Stall();
        break;
    }
  });
}

}  // namespace community_server
