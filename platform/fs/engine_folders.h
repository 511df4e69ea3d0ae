// Making the folders along an engine path. Each folder is resolved like any
// engine path (GBK converted first, an existing folder reused whatever its
// letter case, nothing outside the program folder), and a GBK character whose
// second byte is '\' is never taken for a separator.
#pragma once
#include <cstdint>
#include <string_view>

#include "platform/fs/path_resolver.h"

namespace platform::fs {

// Makes every folder the engine path names ("Cache\1001" makes "Cache", then
// "Cache\1001"); folders that exist are fine. 0, or the Windows error number
// of the first folder that could not be resolved or made.
int32_t MakeEngineFolders(const PathResolver& resolver, std::string_view enginePath);

// The engine path less its last name: "a\b\c.txt" gives "a\b", "c.txt" gives "".
std::string_view EngineParentFolder(std::string_view enginePath);

}  // namespace platform::fs
