// vlp: packs, reads, checks and rebuilds packages.
#include "tools/vlp/commands.h"

#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

namespace {

const char kUsage[] =
    "usage:\n"
    "  vlp create PACKAGE FOLDER [--base-relative] [--deflate EXT,EXT...]\n"
    "  vlp cat PACKAGE MEMBER\n"
    "  vlp verify PACKAGE\n"
    "  vlp versions FOLDER\n"
    "  vlp apply PACKAGE CHANGES-FOLDER VERSION-LIST-OLD VERSION-LIST-NEW OUT\n";

}  // namespace

namespace vlp {

int Fail(const std::string& message) {
  std::fprintf(stderr, "vlp: %s\n", message.c_str());
  return 1;
}

int Usage(const char* line) {
  std::fprintf(stderr, "usage: vlp %s\n", line);
  return 2;
}

}  // namespace vlp

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  const vlp::Args args(argv + 2, argv + argc);
  const struct {
    const char* name;
    int (*run)(const vlp::Args&);
  } commands[] = {{"create", vlp::Create},
                  {"cat", vlp::Cat},
                  {"verify", vlp::Verify},
                  {"versions", vlp::Versions},
                  {"apply", vlp::Apply}};
  for (const auto& command : commands) {
    if (std::strcmp(argv[1], command.name) != 0) continue;
    // Whatever goes wrong ends in one plain line; output files are only ever
    // put in place whole, so nothing partial is left.
    try {
      return command.run(args);
    } catch (const std::exception& e) {
      return vlp::Fail(std::string("stopped: ") + e.what());
    }
  }
  std::fprintf(stderr, "vlp: unknown command '%s'\n", argv[1]);
  std::fputs(kUsage, stderr);
  return 2;
}
