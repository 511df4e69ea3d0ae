// orvine-crowd: visitors who log in to the community server and run about
// one home, for trying the client with a full home.
//   orvine-crowd [--host H] [--port N] [--visitors N] [--first-id ID]
//                [--password P] [--home ID] [--seconds S] [--print-users]
// The server must know the visitors: "visitor1" to "visitorN" with ids from
// --first-id on and one password; --print-users prints the --user
// arguments that tell the stand-in community server about them.
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tools/crowd/crowd_visitor.h"

namespace {

// Written only by the signal handler and read once per loop pass; a volatile sig_atomic_t is the
// type a handler may portably write.
volatile std::sig_atomic_t stopRequested = 0;

void OnSignal(int) {
  stopRequested = 1;
}

void Usage(std::FILE* out) {
  std::fputs(
      "usage: orvine-crowd [--host H] [--port N] [--visitors N] [--first-id ID]\n"
      "                    [--password P] [--home ID] [--seconds S] [--print-users]\n"
      "  --host H        the community server (default 127.0.0.1)\n"
      "  --port N        its port (default 5100)\n"
      "  --visitors N    how many visitors, 1 to 500 (default 50)\n"
      "  --first-id ID   the first visitor's user id (default 2001)\n"
      "  --password P    every visitor's password (default crowd)\n"
      "  --home ID       whose home they enter (default 1001, the demo user's)\n"
      "  --seconds S     how long they stay (default 0: until interrupted)\n"
      "  --print-users   print the server's --user arguments for them and end\n",
      out);
}

// The whole text must be a decimal number inside [low, high]. "50x" stops strtoul at 'x' and
// fails, "" fails because end == text, and "0" fails for --visitors because its low bound is 1.
bool ParseNumber(const char* text, unsigned long low, unsigned long high, unsigned long& out) {
  char* end = nullptr;
  const unsigned long value = std::strtoul(text, &end, 10);
  if (end == text || *end != '\0' || value < low || value > high) return false;
  out = value;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::string host = "127.0.0.1", password = "crowd";
  unsigned long port = 5100, visitors = 50, firstId = 2001, home = 1001, seconds = 0;
  bool printUsers = false;
  // Options that take a value consume the next argument with ++i. An option given last with no
  // value fails hasValue and ends in the unknown-argument branch.
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool hasValue = i + 1 < argc;
    bool good = true;
    if (arg == "--help" || arg == "-h") {
      Usage(stdout);
      return 0;
    } else if (arg == "--print-users") {
      printUsers = true;
    } else if (arg == "--host" && hasValue) {
      host = argv[++i];
    } else if (arg == "--password" && hasValue) {
      password = argv[++i];
    } else if (arg == "--port" && hasValue) {
      good = ParseNumber(argv[++i], 1, 65535, port);
    } else if (arg == "--visitors" && hasValue) {
      good = ParseNumber(argv[++i], 1, 500, visitors);
    } else if (arg == "--first-id" && hasValue) {
      // The upper bound keeps firstId + k inside 32 bits for up to 500 visitors, so the cast ids
      // do not wrap.
      good = ParseNumber(argv[++i], 1, 0xFFFF0000ul, firstId);
    } else if (arg == "--home" && hasValue) {
      good = ParseNumber(argv[++i], 1, 0xFFFFFFFFul, home);
    } else if (arg == "--seconds" && hasValue) {
      good = ParseNumber(argv[++i], 0, 86400, seconds);
    } else {
      std::fprintf(
          stderr, "orvine-crowd: unknown or incomplete argument '%s' (orvine-crowd --help shows the usage)\n",
          argv[i]);
      return 2;
    }
    if (!good) {
      // i has already moved onto the value, so argv[i - 1] is the option that took it.
      std::fprintf(stderr, "bad value for %s: %s\n", argv[i - 1], argv[i]);
      return 2;
    }
  }
  if (printUsers) {
    for (unsigned long k = 0; k < visitors; ++k)
      std::printf("%s--user visitor%lu:%s:%lu", k ? " " : "", k + 1, password.c_str(), firstId + k);
    std::printf("\n");
    return 0;
  }

  // The handlers only set the flag, so the loop ends at its next pass and main returns normally.
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
  std::vector<std::unique_ptr<crowd::CrowdVisitor>> crowd;
  for (unsigned long k = 0; k < visitors; ++k) {
    crowd::VisitorConfig config;
    config.name = "visitor" + std::to_string(k + 1);
    config.password = password;
    config.homeOwner = static_cast<uint32_t>(home);
    // Seeds k + 1 give each visitor its own wandering, and the same wandering on every run with
    // the same count.
    config.seed = static_cast<uint32_t>(k + 1);
    crowd.push_back(std::make_unique<crowd::CrowdVisitor>(config));
    // One failed connect ends the whole run with status 1, and the visitors already made are
    // destroyed with the vector.
    if (!crowd.back()->Connect(host.c_str(), static_cast<uint16_t>(port))) {
      std::fprintf(stderr, "%s: cannot connect to %s:%lu\n", config.name.c_str(), host.c_str(), port);
      return 1;
    }
  }
  const auto started = std::chrono::steady_clock::now();
  auto last = started;
  size_t reportedInHome = 0;
  while (!stopRequested) {
    std::this_thread::sleep_for(std::chrono::milliseconds(16));
    const auto now = std::chrono::steady_clock::now();
    // The measured elapsed time is used, not a fixed 16 ms, so wandering keeps real time when a
    // pass runs long.
    const float dt = std::chrono::duration<float>(now - last).count();
    last = now;
    size_t inHome = 0, gone = 0;
    for (auto& visitor : crowd) {
      // Poll comes first so packets that arrived this pass update the state before Step moves the
      // visitor.
      visitor->Poll();
      visitor->Step(dt);
      const auto state = visitor->GetState();
      inHome += state == crowd::CrowdVisitor::State::kInHome;
      gone += state == crowd::CrowdVisitor::State::kRefused || state == crowd::CrowdVisitor::State::kClosed;
    }
    // Printing only when the count changes keeps the output to one line per join or leave.
    if (inHome != reportedInHome) {
      std::printf("%zu of %zu visitors in home %lu\n", inHome, crowd.size(), home);
      std::fflush(stdout);
      reportedInHome = inHome;
    }
    // Visitors still connecting, logging in or entering are not counted here, so the run ends only
    // when none of them is left to reach the home.
    if (gone == crowd.size()) {
      std::fprintf(stderr, "every visitor was refused or disconnected\n");
      return 1;
    }
    // seconds of 0 means no limit: only a signal or losing every visitor ends the loop.
    if (seconds != 0 && now - started >= std::chrono::seconds(seconds)) break;
  }
  return 0;
}
