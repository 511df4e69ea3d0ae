// orv-standin: the stand-in static-content and web server on 127.0.0.1.
//
//   orv-standin --root DIR [--port N] [--login-answer TEXT] [--respond PATH=WORD]...
//
// Serves DIR under /rvmain/ and answers POST /passport/clientlogin.php with
// TEXT (default "{result=0}"). --respond replaces the answer for PATH with
// one of: a status (404, 503, ...), empty, slow, gzip, gzip-name, deflate,
// deflate-raw, redirect:LOCATION. Prints "listening on 127.0.0.1:PORT" and
// runs until SIGINT or SIGTERM.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "tools/standin/response_word.h"
#include "tools/standin/standin_server.h"

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: orv-standin --root DIR [--port N] [--login-answer TEXT] [--respond PATH=WORD]...\n"
               "  WORD: a status such as 404 or 503, empty, slow, gzip, gzip-name, deflate, deflate-raw,\n"
               "        redirect:LOCATION\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  standin::ServerOptions options;
  std::vector<std::pair<std::string, standin::CannedResponse>> canned;
  for (int i = 1; i < argc; ++i) {
    const std::string_view flag = argv[i];
    if (flag == "--help" || i + 1 >= argc) return Usage();
    const std::string value = argv[++i];
    if (flag == "--root") {
      options.root = value;
    } else if (flag == "--port") {
      const long port = std::strtol(value.c_str(), nullptr, 10);
      if (port < 0 || port > 65535) return Usage();
      options.port = static_cast<uint16_t>(port);
    } else if (flag == "--login-answer") {
      options.loginAnswer = value;
    } else if (flag == "--respond") {
      const size_t equals = value.find('=');
      if (equals == std::string::npos) return Usage();
      auto response = standin::ParseResponseWord(std::string_view(value).substr(equals + 1));
      if (!response) return Usage();
      canned.emplace_back(value.substr(0, equals), std::move(*response));
    } else {
      return Usage();
    }
  }

  // The signals are taken by sigwait below, not by whichever thread they hit.
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);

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
