// Names from a version list are file names chosen by the server: they are
// checked before they become paths or URLs.
#pragma once
#include <string>
#include <string_view>

#include "engine/package/listed_names.h"

namespace Wendrel {

// Checked names and their URL paths (shared with the client's components).
using VL3D::IsSafeListedName;
using VL3D::ListedNameUrlPath;

// Names beginning with "content\" (any letter case) are members of the main
// package; every other name is a loose file of the program folder.
bool IsPackageMemberName(std::string_view name);

// The updater's own files ("Wendrel.lock", "Content.vlp", "__Content.vlp",
// "Content_bak.vlp", any letter case): never written or removed as loose
// files.
bool IsUpdaterOwnFileName(std::string_view name);

// A loose file named as one of the programs ("Orvine", "Wendrel", "Dastrel",
// any letter case, with or without ".exe"): a new one is made runnable.
bool IsProgramFileName(std::string_view name);

// The name as it may be shown: control bytes become "\xNN".
std::string PrintableName(std::string_view name);

}  // namespace Wendrel
