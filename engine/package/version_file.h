// Version files: 16 header bytes (a version pair, not interpreted here), then
// the raw-deflated version-list text. The updater's "config.vlp" and the
// components' ".cfg" files have this form.
#pragma once
#include <cstddef>
#include <string>

namespace VL3D {

inline constexpr size_t kVersionFileHeaderBytes = 16;

// The list text of a version file. False when the file is too short or the
// rest does not inflate.
bool ReadVersionListText(const std::string& versionFile, std::string* text);

}  // namespace VL3D
