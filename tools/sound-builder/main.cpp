// orv-sound-builder <folder>: writes the demo's sounds into the folder:
// login.wav and home.ogg.
#include <sndfile.h>

#include <cstdio>
#include <string>

#include "tools/sound-builder/tones.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: orv-sound-builder <folder>\n");
    return 2;
  }
  const std::string folder = std::string(argv[1]) + "/";
  if (!orv::sound::WriteSound(folder + "login.wav", orv::sound::LoginChime(), SF_FORMAT_WAV) ||
      !orv::sound::WriteSound(folder + "home.ogg", orv::sound::HomeTune(), SF_FORMAT_OGG)) {
    std::fprintf(stderr, "orv-sound-builder: cannot write the sounds into %s\n", argv[1]);
    return 1;
  }
  return 0;
}
