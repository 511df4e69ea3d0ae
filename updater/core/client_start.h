// Starting the client from the program folder once the update is in place.
#pragma once
#include <string>

namespace Wendrel {

// Starts the client program found in folder (named "orvine.exe" in the
// Windows manner, found without regard to letter case or ".exe") with the
// folder as its working directory. False when it is missing or cannot start.
bool StartClient(const std::string& folder);

}  // namespace Wendrel
