// The version file and the comparison of two version lists, on the engine's
// version-list diff and version-file reader.
#pragma once
#include <string>
#include <string_view>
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

// The server's version file for a run in which the files named in stale
// could not be put in place: their entries are the local list's (or none),
// so the next run finds them changed again. The server's header is kept.
// Empty when the list cannot be deflated.
std::string VersionFileKeepingStale(const std::string& serverFile, std::string_view serverText,
                                    std::string_view localText, const std::vector<std::string>& stale);

}  // namespace Wendrel
