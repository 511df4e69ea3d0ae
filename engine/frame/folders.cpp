/*
 * Builds the program's root folder string from the current directory, and makes one private
 * temporary folder per TempFolder object when it is first asked for. Get creates the folder on its
 * first call, under the system temporary directory or else under the parent given to
 * SetFallbackParent, and registers it with the file layer. Remove unregisters it, deletes it and
 * clears the path, so a later Get makes a new folder. All three methods hold one mutex around the
 * shared path and fallback parent.
 */
#include "engine/frame/folders.h"

#include "platform/fs/path_resolver.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

namespace VL3D::Game {
namespace {

// mkdtemp on parent/prefixXXXXXX; the made path with a trailing '/', or empty.
std::string MakeUniqueFolder(const std::string& parent, const char* prefix) {
  if (parent.empty()) return {};
  std::string pattern = parent;
  if (pattern.back() != '/') pattern += '/';
  pattern += prefix;
  pattern += "XXXXXX";
  // mkdtemp replaces the six X characters in place, so it needs a writable, NUL-terminated copy of
  // the pattern.
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  if (mkdtemp(buffer.data()) == nullptr) return {};
  return std::string(buffer.data()) + '/';
}

std::string SystemTempDirectory() {
  std::error_code error;
  std::filesystem::path path = std::filesystem::temp_directory_path(error);
  if (error || !std::filesystem::is_directory(path, error)) return {};
  return path.string();
}

}  // namespace

HRESULT MakeRootFolder(const char* currentDirectory, char (&root)[kRootFolderSize]) {
  root[0] = 0;
  if (currentDirectory == nullptr || currentDirectory[0] == 0) return E_FAIL;
  const size_t length = std::strlen(currentDirectory);
  const char last = currentDirectory[length - 1];
  const bool hasSeparator = last == '\\' || last == '/';
  const size_t needed = length + (hasSeparator ? 0 : 1);
  // A 259-character directory without a separator needs 260 characters plus the terminator, so it
  // fails; one of 258 characters fits.
  if (needed >= kRootFolderSize) return E_FAIL;
  std::memcpy(root, currentDirectory, length);
  if (!hasSeparator) root[length] = '\\';
  root[needed] = 0;
  return S_OK;
}

void TempFolder::SetFallbackParent(std::string programFolder) {
  std::lock_guard lock(mutex_);
  fallbackParent_ = std::move(programFolder);
}

std::string TempFolder::Get() {
  std::lock_guard lock(mutex_);
  if (path_.empty()) {
    const std::string system = SystemTempDirectory();
    path_ = system.empty() ? MakeUniqueFolder(fallbackParent_, "temp.") : MakeUniqueFolder(system, "orvine.");
    // Image jobs write there and textures load from there, through the
    // file layer like every other file.
    if (!path_.empty()) platform::fs::SetTemporaryFolder(path_);
  }
  return path_;
}

void TempFolder::Remove() {
  std::lock_guard lock(mutex_);
  if (path_.empty()) return;
  platform::fs::ClearTemporaryFolder(path_);
  std::error_code error;
  std::filesystem::remove_all(path_, error);
  path_.clear();
}

}  // namespace VL3D::Game
