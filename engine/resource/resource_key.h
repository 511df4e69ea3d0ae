// Resource keys: 'K' followed by the MD5 text of a resource's resolved path.
// One shared resource exists per key; callers build the key from the path
// they resolved and the resource keeps the key it was stored under.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace VL3D {

// 'K', 32 hexadecimal digits and the terminator.
inline constexpr size_t kResourceKeySize = 34;

// Writes the key of path into key (kResourceKeySize bytes). False (key empty)
// when the digest cannot be computed.
bool MakeResourceKey(std::string_view path, char* key);
// The key of path; empty on failure.
std::string ResourceKey(std::string_view path);

// Texture paths that never get the program folder in front: downloads
// ("http://"), drive paths ("C:..."), browser pages ("wr|") and the game's
// user data ("vr|").
bool IsTexturePathUsedAsGiven(std::string_view path);
// The same for model paths, where the download prefix is matched in any case
// ("HTTP://" too), as the loader downloads such a name.
bool IsModelPathUsedAsGiven(std::string_view path);

}  // namespace VL3D
