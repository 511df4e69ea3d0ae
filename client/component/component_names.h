// Where a component lives: its files in the program folder (engine names)
// and on the static-content server. "v" in a URL is the current time in
// seconds, so no cache on the way answers an old copy.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace VL3D::Game {

inline constexpr char kComponentFolder[] = "com";

std::string ComponentPackageName(uint32_t id);     // "com\<id>.vlp"
std::string ComponentListName(uint32_t id);        // "com\<id>.cfg"
std::string NewComponentPackageName(uint32_t id);  // "com\__<id>.vlp"
std::string NewComponentListName(uint32_t id);     // "com\__<id>.cfg"
std::string ComponentBackupName(uint32_t id);      // "com\<id>.vlp.bak"

// "http://<host>/rvmain/com/<id>.vlp?v=<time>" and the ".cfg" twin; empty
// when the host is not a plain host name (with an optional port).
std::string ComponentPackageUrl(std::string_view host, uint32_t id, int64_t time);
std::string ComponentListUrl(std::string_view host, uint32_t id, int64_t time);
// "http://<host>/rvmain/com/<id>/<member>?v=<time>": backslashes of the
// member name become slashes, other bytes outside the unreserved set are
// percent-encoded. The name must have passed IsSafeListedName.
std::string ComponentMemberUrl(std::string_view host, uint32_t id, std::string_view member, int64_t time);

}  // namespace VL3D::Game
