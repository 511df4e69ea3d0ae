// Faults a test can ask the stand-in server to commit on every open session.
#pragma once
#include "tools/community-server/server.h"

namespace community_server {

enum class Misbehaviour {
  kCloseMidPacket,   // half of a ping reply, then an orderly close
  kResetMidPacket,   // half of a ping reply, then a reset
  kLengthBelowFour,  // packets whose length fields say 0 to 3, then a valid ping reply
  kLengthAboveBody,  // a length field of 100 with 10 bytes behind it, then a close
  kStall,            // stop reading and answering
};

void Misbehave(CommunityServer& server, Misbehaviour what);

// A ping reply echoing `seconds`, or the 4 bytes of a ping's clock as sent.
Bytes MakePingReply(float seconds);
Bytes MakePingReply(const uint8_t echo[4]);

}  // namespace community_server
