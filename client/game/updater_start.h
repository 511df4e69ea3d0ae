// Starting the updater from the program folder on the client's way out.
#pragma once
#include <string>

namespace VL3D::Game {

// The updater's name in the Windows manner; found in the folder without
// regard to letter case or ".exe".
inline constexpr char kUpdaterProgramName[] = "wendrel.exe";

// Starts the updater found in folder (a real path) by argv, never through a
// shell, with no arguments and the folder as its working directory. False
// when it is missing or cannot be started.
bool StartUpdaterProgram(const std::string& folder);

}  // namespace VL3D::Game
