// Opening a package file named on the command line.
#pragma once
#include "engine/package/package.h"

#include <string>

namespace vlp {

// Opens the package at a real path; its file name (in GBK) is the name
// lookups take the base name from. False with a message.
bool OpenPackage(const std::string& path, VL3D::Package& package, std::string& error);

}  // namespace vlp
