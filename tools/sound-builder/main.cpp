// orv-sound-builder FOLDER: writes the demo's sounds into the folder:
// login.wav and home.ogg.
#include <sndfile.h>

#include <cstdio>
#include <string>

#include "tools/cli/arguments.h"
#include "tools/sound-builder/tones.h"

namespace {

// Both strings feed the orv::cli helpers: kTool prefixes refusals and kUsage is what help prints.
const char kTool[] = "orv-sound-builder";
const char kUsage[] =
    "usage: orv-sound-builder FOLDER\n"
    "  writes the demo's sounds, made from tones, into FOLDER: login.wav (a short\n"
    "  chime) and home.ogg (a tune that loops)\n";

}  // namespace

int main(int argc, char** argv) {
  // Help is recognised only as the sole argument; with more arguments the count checks below
  // refuse first.
  if (argc == 2 && orv::cli::IsHelp(argv[1])) return orv::cli::PrintUsage(kUsage);
  if (argc < 2) return orv::cli::Refuse(kTool, "expected FOLDER");
  if (argc > 2) return orv::cli::Refuse(kTool, std::string("unexpected argument '") + argv[2] + "'");
  if (orv::cli::IsOption(argv[1]))
    return orv::cli::Refuse(kTool, std::string("unknown option '") + argv[1] + "'");
  // The slash is appended unconditionally, so "out/" gives "out//login.wav", which POSIX resolves
  // like a single slash.
  const std::string folder = std::string(argv[1]) + "/";
  // The || short-circuits, so a failed chime skips the tune; either failure gives the same message
  // and status 1.
  if (!orv::sound::WriteSound(folder + "login.wav", orv::sound::LoginChime(), SF_FORMAT_WAV) ||
      !orv::sound::WriteSound(folder + "home.ogg", orv::sound::HomeTune(), SF_FORMAT_OGG)) {
    std::fprintf(stderr, "orv-sound-builder: cannot write the sounds into %s\n", argv[1]);
    return 1;
  }
  return 0;
}
