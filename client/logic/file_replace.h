// Replaces a file as one step: the bytes go to a temporary file next to it,
// which is flushed to disk and renamed over the old one, so a failure at any
// point leaves the old file as it was.
#pragma once
#include <string>
#include <string_view>

namespace VL3D::Game {

// directory is a real directory path; executable sets the run bits (0755).
// False when the file could not be written; the old file is then untouched.
bool ReplaceFile(const std::string& directory, const std::string& name, std::string_view bytes,
                 bool executable);

}  // namespace VL3D::Game
