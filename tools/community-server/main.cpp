// orvine-community-server: the stand-in community server on 127.0.0.1.
//   orvine-community-server [--port N] [--version FIRST,SECOND] [--user NAME:PASSWORD:ID]...
// Without --user it knows "demo" with password "demo" (user id 1001). Logged-in
// users get instant messages and homes as well (every user owns a plain room).
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "tools/community-server/home_service.h"
#include "tools/community-server/im_service.h"
#include "tools/community-server/login_service.h"

namespace {

bool ParseUser(const std::string& text, community_server::User& user) {
  size_t first = text.find(':');
  size_t second = first == std::string::npos ? first : text.find(':', first + 1);
  if (second == std::string::npos) return false;
  user.name = text.substr(0, first);
  user.password = text.substr(first + 1, second - first - 1);
  user.userId = static_cast<uint32_t>(std::strtoul(text.c_str() + second + 1, nullptr, 10));
  return !user.name.empty() && user.userId != 0;
}

}  // namespace

int main(int argc, char** argv) {
  community_server::LoginConfig config;
  unsigned long port = 5100;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    bool hasValue = i + 1 < argc;
    if (arg == "--port" && hasValue) {
      port = std::strtoul(argv[++i], nullptr, 10);
    } else if (arg == "--version" && hasValue) {
      config.versionPair = argv[++i];
    } else if (arg == "--user" && hasValue) {
      community_server::User user;
      if (!ParseUser(argv[++i], user)) {
        std::fprintf(stderr, "bad --user (expected NAME:PASSWORD:ID): %s\n", argv[i]);
        return 2;
      }
      config.users.push_back(user);
    } else {
      std::fprintf(stderr, "usage: %s [--port N] [--version A,B] [--user NAME:PASSWORD:ID]...\n", argv[0]);
      return 2;
    }
  }
  if (port > 65535) {
    std::fprintf(stderr, "bad port %lu\n", port);
    return 2;
  }
  if (config.users.empty()) config.users.push_back({"demo", "demo", 1001});

  // The signals are taken by sigwait below, not by whichever thread they hit,
  // and one that comes before the wait is kept pending instead of lost.
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);

  community_server::CommunityServer server;
  community_server::InstallLoginService(server, config);
  community_server::InstallImService(server);
  community_server::InstallHomeService(server);
  if (!server.Start(static_cast<uint16_t>(port))) {
    std::fprintf(stderr, "cannot listen on 127.0.0.1:%lu\n", port);
    return 1;
  }
  std::printf("community server on 127.0.0.1:%u, version %s\n", server.Port(), config.versionPair.c_str());
  std::fflush(stdout);
  int received = 0;
  sigwait(&signals, &received);
  server.Stop();
  return 0;
}
