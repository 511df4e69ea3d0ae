#include "tools/community-server/login_service.h"

#include <cstring>
#include <memory>
#include <string>

#include "engine/core/md5_hex.h"
#include "tools/community-server/misbehaviour.h"

namespace community_server {
namespace {

// The login fields read below lie within these 88 bytes: the name in bytes 8 to 47, the
// 32-character proof in 48 to 79 and a requested user id in 80 to 83.
constexpr uint16_t kLoginPacketLength = 88;
// The result holds the failure code at offset 4, or on success the user id at 8 and up to 32 name
// bytes at 12.
constexpr uint16_t kLoginResultLength = 44;

// The text a client sends for a user: MD5 text of (MD5 text of the password
// followed by the 4 challenge bytes).
std::string ExpectedProof(const User& user, const uint8_t challenge[4]) {
  std::string credential = Md5Text(user.password.data(), user.password.size());
  std::string text = credential + std::string(reinterpret_cast<const char*>(challenge), 4);
  return Md5Text(text.data(), text.size());
}

const char* LoginOutcome(uint32_t code) {
  switch (code) {
    case 0:
      return "accepted";
    case kLoginNoSuchUser:
      return "refused: no such user";
    case kLoginWrongPassword:
      return "refused: wrong password";
    default:
      return "refused";
  }
}

// One user, one connection: a newer login of the same user wins, and the
// older connection is closed (its client sees the connection end).
void CloseOlderSessionsOf(CommunityServer& server, Session& newer) {
  server.EachOpenSession([&server, &newer](Session& older) {
    if (&older == &newer || older.userId != newer.userId) return;
    server.Log("connection " + std::to_string(older.Id()) + ": '" + older.userName + "' (" +
               std::to_string(older.userId) + ") logged in again on connection " +
               std::to_string(newer.Id()) + "; this older connection is closed");
    older.Close();
  });
}

void AnswerLogin(CommunityServer& server, const LoginConfig& config, Session& session, const uint8_t* packet,
                 uint16_t length) {
  // Shorter packets get neither a reply nor a log line.
  if (length < kLoginPacketLength) return;
  // strnlen stops at the first zero or after 40 bytes, so a name filling the whole field needs no
  // terminator.
  std::string name(reinterpret_cast<const char*>(packet + 8),
                   strnlen(reinterpret_cast<const char*>(packet + 8), 40));
  std::string proof(reinterpret_cast<const char*>(packet + 48), 32);
  uint32_t requestedId = GetU32(packet + 80);
  const User* user = nullptr;
  for (const User& u : config.users) {
    // A non-empty name is matched by name alone; only an empty name falls back to the requested
    // id, and id 0 then matches nobody. With duplicate entries, the first match wins.
    if ((!name.empty() && u.name == name) || (name.empty() && requestedId != 0 && u.userId == requestedId)) {
      user = &u;
      break;
    }
  }
  Bytes reply = MakePacket(kLoginResultLength, config.loginResultId);
  uint32_t code = 0;
  if (user == nullptr) {
    code = kLoginNoSuchUser;
    PutU32(reply, 4, code);
  } else if (ExpectedProof(*user, config.challenge) != proof) {
    code = kLoginWrongPassword;
    PutU32(reply, 4, code);
  } else {
    PutU32(reply, 8, user->userId);
    // Longer names are cut to the 32-byte field; shorter ones leave the rest zero from MakePacket.
    std::memcpy(reply.data() + 12, user->name.data(), user->name.size() < 32 ? user->name.size() : 32);
    session.userId = user->userId;
    session.userName = user->name;
  }
  session.Send(reply);
  server.Log("connection " + std::to_string(session.Id()) + ": login of '" + name + "' " +
             LoginOutcome(code));
  if (config.onLogin) config.onLogin(session, name, code);
  // Runs after the reply is queued and the session is identified, so the new connection already
  // has its answer. A failed login leaves existing sessions alone.
  if (code == 0) CloseOlderSessionsOf(server, session);
}

}  // namespace

std::string Md5Text(const void* data, size_t length) {
  char hex[VL3D::kMd5HexSize] = {};
  // Returns an empty string when Md5Hex reports failure.
  return VL3D::Md5Hex(hex, data, length) ? hex : "";
}

Bytes MakeAuthInfo(const LoginConfig& config) {
  Bytes info = MakePacket(28, config.authInfoId);
  // Packet layout: header, tag at 4, challenge at 8, and the version pair at 12 filling the rest
  // of the 28 bytes. A shorter pair leaves zeros behind it.
  std::memcpy(info.data() + 4, config.tag, 4);
  std::memcpy(info.data() + 8, config.challenge, 4);
  std::memcpy(info.data() + 12, config.versionPair.data(),
              config.versionPair.size() < 16 ? config.versionPair.size() : 16);
  return info;
}

void InstallLoginService(CommunityServer& server, const LoginConfig& config) {
  // The handlers keep their own copy, so the caller's config may go away after installing.
  auto shared = std::make_shared<const LoginConfig>(config);
  server.OnAccept([shared](Session& session) { session.Send(MakeAuthInfo(*shared)); });
  // The client picks its login message id from 32 to 255 at random.
  for (uint16_t id = 32; id <= 255; ++id) {
    server.Handle(id, [&server, shared](Session& session, const uint8_t* packet, uint16_t length) {
      AnswerLogin(server, *shared, session, packet, length);
    });
  }
  if (!config.answerPings) return;
  server.Handle(kPingId, [](Session& session, const uint8_t* packet, uint16_t length) {
    // Pings shorter than 12 bytes get no reply; the 4 bytes at the ping's offset 8 go back at the
    // reply's offset 4.
    if (length >= 12) session.Send(MakePingReply(packet + 8));  // echo the client's clock
  });
}

}  // namespace community_server
