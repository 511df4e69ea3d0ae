// The client's version file "config.vlp" in the program folder: only its
// first 16 bytes (the version pair) matter to the client; the version list
// that follows is the updater's.
#pragma once
#include <string>

#include "client/game/version_pair.h"
#include "platform/core/result.h"

namespace VL3D::Game {

inline constexpr char kClientVersionFileName[] = "config.vlp";

// Reads the pair from the first 16 bytes of the engine path (resolved in the
// program folder). E_FAIL when the file is missing or no regular file, holds
// fewer than 16 bytes or the pair cannot be split.
HRESULT ReadClientVersionFile(const std::string& enginePath, VersionPair& pair);

}  // namespace VL3D::Game
