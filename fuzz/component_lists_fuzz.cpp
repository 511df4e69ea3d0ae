// A component's update: the server's version file, its comparison with the
// installed list, and the URLs of the members to fetch. The first byte picks
// whether the rest is a version file (inflated first) or two list texts
// split at the first zero byte (server, then installed).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "client/component/component_lists.h"
#include "client/component/component_names.h"
#include "engine/package/change_record.h"
#include "engine/package/version_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
  std::string serverText, localText;
  if ((data[0] & 1) != 0) {
    if (!VL3D::ReadVersionListText(std::string(rest), &serverText)) return 0;
  } else {
    size_t split = rest.find('\0');
    serverText.assign(rest.substr(0, split));
    if (split != std::string_view::npos) localText.assign(rest.substr(split + 1));
  }
  std::vector<VL3D::ChangeRecord> changes;
  if (!VL3D::Game::DiffComponentLists(serverText, localText, &changes)) return 0;
  for (const VL3D::ChangeRecord& change : changes) {
    if (change.action == VL3D::kChangeDelete) continue;
    const std::string url = VL3D::Game::ComponentMemberUrl("127.0.0.1:8080", 7, change.name, 0);
    // A fetched name stays below the component's folder on the server.
    const std::string_view prefix = "http://127.0.0.1:8080/rvmain/com/7/";
    const std::string_view path = std::string_view(url).substr(0, url.rfind("?v="));
    if (!path.starts_with(prefix) || path.find("/../") != std::string_view::npos ||
        path.find("/./") != std::string_view::npos || path.ends_with("/..") || path.ends_with("/.") ||
        path.find("//", prefix.size() - 1) != std::string_view::npos) {
      __builtin_trap();
    }
  }
  return 0;
}
