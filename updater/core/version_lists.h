// The version file and the comparison of two version lists, on the engine's
// version-list diff and raw inflate.
#pragma once
#include <string>
#include <vector>

#include "updater/core/update_record.h"

namespace Wendrel {

// The version file holds 16 bytes of version pair, then the raw-deflated list
// text. False when it is too short or does not inflate.
bool ReadVersionListText(const std::string& versionFile, std::string* text);

// Add and update records for the server's entries in its order, then delete
// records for the local entries the server no longer lists.
std::vector<UpdateRecord> DiffVersionLists(const std::string& serverText, const std::string& localText);

}  // namespace Wendrel
