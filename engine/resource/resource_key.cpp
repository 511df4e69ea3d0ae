/*
 * Builds resource keys by hashing a path, and decides which texture and model paths skip the
 * program folder. The two checks differ only in the letter case of the download prefix.
 */
#include "engine/resource/resource_key.h"

#include "engine/core/md5_hex.h"
#include "engine/core/string_compare.h"

namespace VL3D {

bool MakeResourceKey(std::string_view path, char* key) {
  if (key == nullptr) return false;
  key[0] = 'K';
  // The digest text is written after the 'K'. On failure the key is emptied, so a failed key never
  // begins with 'K'.
  if (Md5Hex(key + 1, path.data(), path.size()) == nullptr) {
    key[0] = 0;
    return false;
  }
  return true;
}

std::string ResourceKey(std::string_view path) {
  char key[kResourceKeySize];
  return MakeResourceKey(path, key) ? std::string(key) : std::string();
}

bool IsTexturePathUsedAsGiven(std::string_view path) {
  return path.starts_with("http://") || (path.size() >= 2 && path[1] == ':') || path.starts_with("wr|") ||
         path.starts_with("vr|");
}

bool IsModelPathUsedAsGiven(std::string_view path) {
  constexpr std::string_view kHttp = "http://";
  if (path.size() >= kHttp.size() && SafeStrnicmp(path.data(), kHttp.data(), kHttp.size()) == 0) return true;
  return IsTexturePathUsedAsGiven(path);
}

}  // namespace VL3D
