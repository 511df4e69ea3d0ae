/*
 * Finds the client program in the given folder and spawns it with that folder as its working
 * directory. Returns false if the program is missing or the spawn fails.
 */
#include "updater/core/client_start.h"

#include "platform/process/spawn.h"

namespace Wendrel {

bool StartClient(const std::string& folder) {
  std::string program = platform::process::FindProgramInFolder(folder, "orvine.exe");
  if (program.empty()) return false;
  return platform::process::Spawn(program, {}, folder);
}

}  // namespace Wendrel
