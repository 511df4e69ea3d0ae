// The login side of the stand-in server: authentication info on accept, the
// login check against a small user table, and the ping reply.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tools/community-server/server.h"

namespace community_server {

struct User {
  std::string name;
  std::string password;
  uint32_t userId = 0;
};

struct LoginConfig {
  // Sent in the authentication info: "first,second" (16 bytes at most).
  std::string versionPair = "1.0,1.0";
  uint8_t tag[4] = {'O', 'R', 'V', 'N'};
  uint8_t challenge[4] = {0x5a, 0x00, 0xc3, 0x11};
  uint16_t authInfoId = 1;
  uint16_t loginResultId = 40;
  std::vector<User> users;
  // Off: pings are recorded but not answered (a test answers them itself).
  bool answerPings = true;
  // Told of every login answered (server thread): the name asked for and
  // the failure code, or 0 when the login was accepted.
  std::function<void(const Session& session, const std::string& name, uint32_t code)> onLogin;
};

// Failure codes of the login result.
inline constexpr uint32_t kLoginNoSuchUser = 1;
inline constexpr uint32_t kLoginWrongPassword = 2;

// Message ids the service answers.
inline constexpr uint16_t kPingId = 2;

void InstallLoginService(CommunityServer& server, const LoginConfig& config);

// The 28-byte authentication info for a configuration.
Bytes MakeAuthInfo(const LoginConfig& config);

// Lower-case hexadecimal MD5 of the bytes.
std::string Md5Text(const void* data, size_t length);

}  // namespace community_server
