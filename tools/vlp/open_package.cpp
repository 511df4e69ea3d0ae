/*
 * Opens a package named on the command line after checking that it is a regular file, and passes
 * PackageOpenFile the file name, converted to GBK, as the package's name.
 */
#include "tools/vlp/open_package.h"

#include "platform/text/codepage.h"

#include <filesystem>
#include <system_error>

namespace vlp {

bool OpenPackage(const std::string& path, VL3D::Package& package, std::string& error) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) {
    error = "cannot open the package '" + path + "'";
    return false;
  }
  const std::string name = platform::text::Utf8ToGbk(std::filesystem::path(path).filename().string());
  if (VL3D::PackageOpenFile(package, path, name) != S_OK) {
    error = "'" + path + "' is not a package or its header is damaged";
    return false;
  }
  return true;
}

}  // namespace vlp
