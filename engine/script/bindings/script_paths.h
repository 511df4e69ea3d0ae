// Path rules of the script functions that name files: ExecScriptFile runs
// only files below the program folder, and GetRelativePath strips the
// program folder only from paths that stay below it.
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace VL3D {

// A relative engine path with no ".." component, no drive and no leading
// separator: it cannot leave the folder it is read from.
bool StaysBelowFolder(std::string_view path);

// The path relative to folder (compared without ASCII case, '/' and '\'
// alike) when it lies below it and stays there; none otherwise.
std::optional<std::string> RelativeToFolder(std::string_view path, std::string_view folder);

// Whether an image path a script hands a window gets the program folder in
// front: web addresses, drive paths ("C:...") and package paths ("wr|...",
// "vr|...") are taken as given.
bool ImagePathTakesProgramFolder(std::string_view path);

}  // namespace VL3D
