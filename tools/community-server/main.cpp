// orvine-community-server: the stand-in community server on 127.0.0.1.
//   orvine-community-server [--port N] [--version FIRST,SECOND] [--user NAME:PASSWORD:ID]...
//                           [--friends ID:ID]...
// Without --user it knows the demo's two users, "demo" with password "secret"
// (user id 1001) and "guest" with password "secret2" (1002). Without
// --friends every two of its users are friends. Logged-in users get instant
// messages and homes as well (every user owns a plain room).
// One line on the output for each connection, login (a user logged in twice
// keeps the newer connection; the older is closed), presence change, whisper,
// home entry, decoration save and home chat, so a user can follow the
// clients talking to it.
#include <cerrno>
#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "tools/cli/arguments.h"
#include "tools/community-server/home_service.h"
#include "tools/community-server/im_service.h"
#include "tools/community-server/login_service.h"

namespace {

const char kTool[] = "orvine-community-server";
const char kUsage[] =
    "usage: orvine-community-server [--port N] [--version A,B] [--user NAME:PASSWORD:ID]...\n"
    "                               [--friends ID:ID]...\n"
    "  --port N       the port on 127.0.0.1 (default 5100; 0 takes a free one)\n"
    "  --version A,B  the version pair sent to clients (default 1.0,1.0)\n"
    "  --user ...     a user who may log in; without any, demo:secret:1001 and guest:secret2:1002\n"
    "  --friends A:B  users A and B (ids) are friends; without any, all users are\n";

bool ParseUser(const std::string& text, community_server::User& user) {
  size_t first = text.find(':');
  size_t second = first == std::string::npos ? first : text.find(':', first + 1);
  if (second == std::string::npos) return false;
  user.name = text.substr(0, first);
  user.password = text.substr(first + 1, second - first - 1);
  user.userId = static_cast<uint32_t>(std::strtoul(text.c_str() + second + 1, nullptr, 10));
  return !user.name.empty() && user.userId != 0;
}

// Two non-zero user ids separated by a colon.
bool ParseFriends(const std::string& text, uint32_t& first, uint32_t& second) {
  char* end = nullptr;
  first = static_cast<uint32_t>(std::strtoul(text.c_str(), &end, 10));
  if (end == text.c_str() || *end != ':') return false;
  const char* rest = end + 1;
  second = static_cast<uint32_t>(std::strtoul(rest, &end, 10));
  return end != rest && *end == '\0' && first != 0 && second != 0 && first != second;
}

void MakeFriends(community_server::ImConfig& im, uint32_t first, uint32_t second) {
  im.friends[first].insert(second);
  im.friends[second].insert(first);
}

// Digits only, at most 65535.
bool ParsePort(const char* text, unsigned long& port) {
  if (*text == '\0' || std::strlen(text) > 5) return false;
  for (const char* c = text; *c != '\0'; ++c) {
    if (*c < '0' || *c > '9') return false;
  }
  port = std::strtoul(text, nullptr, 10);
  return port <= 65535;
}

void Log(const char* format, ...) __attribute__((format(printf, 1, 2)));
void Log(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::vprintf(format, args);
  va_end(args);
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  community_server::LoginConfig config;
  community_server::ImConfig im;
  unsigned long port = 5100;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (orv::cli::IsHelp(arg)) return orv::cli::PrintUsage(kUsage);
    if (arg != "--port" && arg != "--version" && arg != "--user" && arg != "--friends") {
      return orv::cli::Refuse(
          kTool, (orv::cli::IsOption(arg) ? "unknown option '" : "unexpected argument '") + arg + "'");
    }
    if (i + 1 >= argc) return orv::cli::Refuse(kTool, arg + " needs a value");
    if (arg == "--port") {
      if (!ParsePort(argv[++i], port)) {
        std::fprintf(stderr, "bad --port '%s': expected a number from 0 to 65535\n", argv[i]);
        return 2;
      }
    } else if (arg == "--version") {
      config.versionPair = argv[++i];
    } else if (arg == "--user") {
      community_server::User user;
      if (!ParseUser(argv[++i], user)) {
        std::fprintf(stderr, "bad --user (expected NAME:PASSWORD:ID): %s\n", argv[i]);
        return 2;
      }
      config.users.push_back(user);
    } else if (arg == "--friends") {
      uint32_t first = 0, second = 0;
      if (!ParseFriends(argv[++i], first, second)) {
        std::fprintf(stderr, "bad --friends (expected ID:ID of two users): %s\n", argv[i]);
        return 2;
      }
      MakeFriends(im, first, second);
    }
  }
  if (config.users.empty()) config.users = {{"demo", "secret", 1001}, {"guest", "secret2", 1002}};
  if (im.friends.empty()) {
    for (size_t a = 0; a < config.users.size(); ++a) {
      for (size_t b = a + 1; b < config.users.size(); ++b) {
        if (config.users[a].userId != config.users[b].userId)
          MakeFriends(im, config.users[a].userId, config.users[b].userId);
      }
    }
  }

  // The signals are taken by sigwait below, not by whichever thread they hit,
  // and one that comes before the wait is kept pending instead of lost.
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);

  community_server::CommunityServer server;
  server.OnAccept([](community_server::Session& session) { Log("connection %u opened\n", session.Id()); });
  server.OnClose([](community_server::Session& session) { Log("connection %u closed\n", session.Id()); });
  server.SetLog([](const std::string& line) { Log("%s\n", line.c_str()); });
  community_server::InstallLoginService(server, config);
  community_server::InstallImService(server, im);
  community_server::InstallHomeService(server);
  errno = 0;
  if (!server.Start(static_cast<uint16_t>(port))) {
    const int error = errno;
    std::fprintf(stderr, "cannot listen on 127.0.0.1:%lu%s%s\n", port, error != 0 ? ": " : "",
                 error != 0 ? std::strerror(error) : "");
    return 1;
  }
  Log("community server on 127.0.0.1:%u, version %s\n", server.Port(), config.versionPair.c_str());
  int received = 0;
  sigwait(&signals, &received);
  server.Stop();
  return 0;
}
