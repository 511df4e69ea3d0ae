// Names from a version list are chosen by the server: they are checked before
// they become paths or URLs.
#pragma once
#include <string>
#include <string_view>

namespace VL3D {

// True for a relative name that stays inside the folder it is listed for: not
// empty, no leading separator (absolute or UNC), no drive prefix ("X:"), no
// "." or ".." segment, no empty segment, no control character. Both '\' and
// '/' count as separators; a ':' elsewhere is an ordinary character.
bool IsSafeListedName(std::string_view name);

// The URL path of a listed name: backslashes become slashes and every byte of
// a segment outside A-Z a-z 0-9 - . _ ~ is percent-encoded.
std::string ListedNameUrlPath(std::string_view name);

}  // namespace VL3D
