// The version file and the comparison of two version lists, on the engine's
// version-list diff and version-file reader.
#pragma once
#include <string>
#include <vector>

#include "engine/package/version_file.h"
#include "updater/core/update_record.h"

namespace Wendrel {

// The list text of a version file (16 bytes of version pair, then the
// deflated list).
using VL3D::ReadVersionListText;

// Add and update records for the server's entries in its order, then delete
// records for the local entries the server no longer lists.
std::vector<UpdateRecord> DiffVersionLists(const std::string& serverText, const std::string& localText);

}  // namespace Wendrel
