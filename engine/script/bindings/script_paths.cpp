/*
 * Checks the paths scripts hand in against a folder. StaysBelowFolder rejects empty, rooted, drive
 * and ".." paths. RelativeToFolder compares the folder prefix with ASCII case folded and '/' and
 * '\' treated alike, then runs the remainder through StaysBelowFolder. ImagePathTakesProgramFolder
 * decides from the first few characters alone whether an image path is relative.
 */
#include "engine/script/bindings/script_paths.h"

namespace VL3D {
namespace {

bool IsSeparator(char c) {
  return c == '\\' || c == '/';
}

char Fold(char c) {
  // Only ASCII capitals are lowered (32 is the distance from 'A' to 'a'), so other bytes,
  // including those of multibyte text, must match exactly.
  if (c >= 'A' && c <= 'Z') return static_cast<char>(c + 32);
  return IsSeparator(c) ? '/' : c;
}

}  // namespace

bool StaysBelowFolder(std::string_view path) {
  if (path.empty() || IsSeparator(path[0]) || path.find(':') != std::string_view::npos) return false;
  if (path.find('\0') != std::string_view::npos) return false;
  size_t at = 0;
  // Using <= makes the loop run once past the last separator, so every component is checked.
  // "a/../b" yields "a" and then "..", which fails. "a/" ends with an empty component, which
  // passes. "." is allowed.
  while (at <= path.size()) {
    size_t end = at;
    while (end < path.size() && !IsSeparator(path[end])) ++end;
    if (path.substr(at, end - at) == "..") return false;
    at = end + 1;
  }
  return true;
}

std::optional<std::string> RelativeToFolder(std::string_view path, std::string_view folder) {
  if (folder.empty() || path.size() < folder.size()) return std::nullopt;
  for (size_t i = 0; i < folder.size(); ++i) {
    if (Fold(path[i]) != Fold(folder[i])) return std::nullopt;
  }
  std::string_view rest = path.substr(folder.size());
  // A folder ending in a separator has already consumed it. Otherwise the rest must begin with
  // one, which is then dropped.
  if (!IsSeparator(folder.back())) {
    if (rest.empty() || !IsSeparator(rest[0]))
      return std::nullopt;  // "/opt/orvine2" is not below "/opt/orvine"
    rest.remove_prefix(1);
  }
  // An empty rest means the path is the folder itself, and the result is an empty string rather
  // than none.
  if (!rest.empty() && !StaysBelowFolder(rest)) return std::nullopt;
  return std::string(rest);
}

bool ImagePathTakesProgramFolder(std::string_view path) {
  if (path.substr(0, 7) == "http://") return false;
  // Any second character ':' counts as a drive path, such as "C:...".
  if (path.size() >= 2 && path[1] == ':') return false;
  if (path.size() >= 3 && (path[0] == 'w' || path[0] == 'v') && path[1] == 'r' && path[2] == '|')
    return false;
  return true;
}

}  // namespace VL3D
