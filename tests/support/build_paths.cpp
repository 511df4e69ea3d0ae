/*
 * Finds the build folder by walking up from the running program's path to the first folder holding
 * CMakeCache.txt, then reads the source folder from that cache. Function-local statics compute
 * each answer once, on first use.
 */
#include "tests/support/build_paths.h"

#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>

namespace orv::test {
namespace {

namespace fs = std::filesystem;

std::string FindBuildFolder() {
  std::error_code error;
  // /proc/self/exe is Linux's link to the running program; if it cannot be read, the result is
  // empty.
  fs::path folder = fs::read_symlink("/proc/self/exe", error).parent_path();
  if (error) return {};
  for (; !folder.empty(); folder = folder.parent_path()) {
    if (fs::exists(folder / "CMakeCache.txt", error)) return folder.string();
    if (folder == folder.root_path()) break;
  }
  return {};
}

std::string ReadSourceFolder(const std::string& build) {
  std::ifstream cache(build + "/CMakeCache.txt");
  const std::string key = "CMAKE_HOME_DIRECTORY:INTERNAL=";
  std::string line;
  while (std::getline(cache, line)) {
    // rfind at position 0 only matches a prefix, so this finds the line that starts with the key.
    if (line.rfind(key, 0) == 0) return line.substr(key.size());
  }
  return {};
}

}  // namespace

const std::string& BuildFolder() {
  static const std::string folder = FindBuildFolder();
  return folder;
}

const std::string& SourceFolder() {
  static const std::string folder = ReadSourceFolder(BuildFolder());
  return folder;
}

const char* InBuildFolder(const char* relative) {
  static std::mutex mutex;
  static std::set<std::string> paths;
  std::lock_guard lock(mutex);
  // The set keeps each string alive at a fixed address, so the returned pointer stays valid. A
  // repeated path returns the stored copy, and the mutex serialises concurrent inserts.
  return paths.insert(BuildFolder() + "/" + relative).first->c_str();
}

}  // namespace orv::test
