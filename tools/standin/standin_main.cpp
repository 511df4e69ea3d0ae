// orv-standin: the stand-in static-content and web server on 127.0.0.1.
//
//   orv-standin --root DIR [--port N] [--login-answer TEXT] [--user NAME:PASSWORD:ID]...
//               [--respond PATH=WORD]...
//
// Serves DIR under /rvmain/ and answers POST /passport/clientlogin.php with
// TEXT (default "{result=0}"); given users, only a form with one's id and the
// MD5 text of its password gets TEXT, any other "{result=1}". --respond replaces the answer for PATH with
// one of: a status (404, 503, ...), empty, slow, gzip, gzip-name, deflate,
// deflate-raw, redirect:LOCATION. Prints "listening on 127.0.0.1:PORT", then
// one line per request ("GET /rvmain/config.vlp?v=1 200"), and runs until
// SIGINT or SIGTERM.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "tools/cli/arguments.h"
#include "tools/standin/response_word.h"
#include "tools/standin/standin_server.h"

namespace {

const char kUsage[] =
    "usage: orv-standin --root DIR [--port N] [--login-answer TEXT] [--user NAME:PASSWORD:ID]...\n"
    "                   [--respond PATH=WORD]...\n"
    "  WORD: a status such as 404 or 503, empty, slow, gzip, gzip-name, deflate, deflate-raw,\n"
    "        redirect:LOCATION\n";

const char kTool[] = "orv-standin";

// Digits only, at most 65535.
bool ParsePort(const std::string& text, uint16_t& port) {
  if (text.empty() || text.size() > 5 || text.find_first_not_of("0123456789") != std::string::npos)
    return false;
  const long value = std::strtol(text.c_str(), nullptr, 10);
  if (value > 65535) return false;
  port = static_cast<uint16_t>(value);
  return true;
}

void LogRequest(const standin::RecordedRequest& request, int status) {
  if (request.method.empty()) {
    std::printf("(unreadable request) %d\n", status);
  } else {
    std::printf("%s %s %d\n", request.method.c_str(), request.target.c_str(), status);
  }
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  standin::ServerOptions options;
  std::vector<std::pair<std::string, standin::CannedResponse>> canned;
  for (int i = 1; i < argc; ++i) {
    const std::string_view flag = argv[i];
    if (orv::cli::IsHelp(flag)) return orv::cli::PrintUsage(kUsage);
    const bool known = flag == "--root" || flag == "--port" || flag == "--login-answer" || flag == "--user" ||
                       flag == "--respond";
    if (!known) return orv::cli::Refuse(kTool, "unknown option '" + std::string(flag) + "'");
    if (i + 1 >= argc) return orv::cli::Refuse(kTool, std::string(flag) + " needs a value");
    const std::string value = argv[++i];
    if (flag == "--root") {
      options.root = value;
    } else if (flag == "--port") {
      if (!ParsePort(value, options.port)) {
        std::fprintf(stderr, "orv-standin: bad --port '%s': expected a number from 0 to 65535\n",
                     value.c_str());
        return 2;
      }
    } else if (flag == "--login-answer") {
      options.loginAnswer = value;
    } else if (flag == "--user") {
      standin::WebUser user;
      if (!standin::ParseWebUser(value, user)) {
        std::fprintf(stderr, "orv-standin: bad --user '%s': expected NAME:PASSWORD:ID\n", value.c_str());
        return 2;
      }
      options.webUsers.push_back(std::move(user));
    } else if (flag == "--respond") {
      const size_t equals = value.find('=');
      auto response = equals == std::string::npos
                          ? std::nullopt
                          : standin::ParseResponseWord(std::string_view(value).substr(equals + 1));
      if (!response) return orv::cli::Refuse(kTool, "bad --respond '" + value + "': expected PATH=WORD");
      canned.emplace_back(value.substr(0, equals), std::move(*response));
    }
  }

  // The signals are taken by sigwait below, not by whichever thread they hit.
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);

  options.onAnswer = LogRequest;
  standin::Server server(options);
  for (auto& [path, response] : canned) server.SetResponse(path, std::move(response));
  std::string error;
  if (!server.Start(&error)) {
    std::fprintf(stderr, "orv-standin: %s\n", error.c_str());
    return 1;
  }
  std::printf("listening on %s\n", server.HostPort().c_str());
  std::fflush(stdout);
  int received = 0;
  sigwait(&signals, &received);
  server.Stop();
  return 0;
}
