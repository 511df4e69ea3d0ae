/*
 * Finds the updater program in the given folder and spawns it there, returning false when it is
 * missing or spawning fails.
 */
#include "client/game/updater_start.h"

#include "platform/process/spawn.h"

namespace VL3D::Game {

bool StartUpdaterProgram(const std::string& folder) {
  const std::string program = platform::process::FindProgramInFolder(folder, kUpdaterProgramName);
  if (program.empty()) return false;
  return platform::process::Spawn(program, {}, folder);
}

}  // namespace VL3D::Game
