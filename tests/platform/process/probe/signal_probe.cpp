// orv-signal-probe: reports the signal state it was started with, as a
// line on its output and (unless its only argument is --stdout-only) in
// "signal-probe.txt" in its working directory:
//   blocked=<numbers of blocked signals, comma-separated> INT=<dfl|ign|handler> TERM=... PIPE=...
// A compiled program, so no shell in between resets what it inherited.
#include <signal.h>
#include <stdio.h>
#include <unistd.h>

#include <cstring>
#include <string>

namespace {

const char* Disposition(int signal) {
  struct sigaction action {};
  sigaction(signal, nullptr, &action);
  if (action.sa_handler == SIG_DFL) return "dfl";
  if (action.sa_handler == SIG_IGN) return "ign";
  return "handler";
}

}  // namespace

int main(int argc, char** argv) {
  sigset_t blocked;
  sigprocmask(SIG_BLOCK, nullptr, &blocked);
  std::string line = "blocked=";
  bool first = true;
  for (int signal = 1; signal < 32; ++signal) {
    if (sigismember(&blocked, signal) != 1) continue;
    line += (first ? "" : ",") + std::to_string(signal);
    first = false;
  }
  line += std::string(" INT=") + Disposition(SIGINT) + " TERM=" + Disposition(SIGTERM) +
          " PIPE=" + Disposition(SIGPIPE) + "\n";
  fputs(line.c_str(), stdout);
  if (argc == 2 && std::strcmp(argv[1], "--stdout-only") == 0) return 0;
  FILE* out = fopen("signal-probe.txt.part", "w");
  if (out == nullptr) return 1;
  fputs(line.c_str(), out);
  if (fclose(out) != 0) return 1;
  return rename("signal-probe.txt.part", "signal-probe.txt") == 0 ? 0 : 1;
}
