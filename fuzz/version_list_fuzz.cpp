// Version lists: the bytes before the first NUL are the remote list, those
// after it the local one. Both are parsed and compared; every entry must keep
// its bounds and the diff must account for every entry of both lists.
#include "engine/package/version_list.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace {

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

size_t ParseChecked(std::string_view text) {
  std::vector<VL3D::VersionEntry> list;
  VL3D::VersionListParse(text, list);
  for (const auto& e : list) {
    Check(!e.name.empty() && e.name.size() <= VL3D::kMaxVersionNameLength);
    Check(e.digest.size() >= VL3D::kMinDigestLength && e.digest.size() <= VL3D::kMaxDigestLength);
    Check(e.name.find_first_of("\r\n") == std::string::npos);
    Check(e.digest.find_first_of("\r\n:") == std::string::npos);
  }
  return list.size();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  const size_t nul = text.find('\0');
  const std::string_view remote = text.substr(0, nul);
  const std::string_view local = nul == std::string_view::npos ? std::string_view() : text.substr(nul + 1);
  const size_t remoteCount = ParseChecked(remote);
  const size_t localCount = ParseChecked(local);

  std::vector<VL3D::ChangeRecord> changes;
  VL3D::VersionListDiff(remote, local, changes);
  size_t adds = 0, updates = 0, deletes = 0;
  for (const auto& c : changes) {
    Check(!c.data.has_value() && c.location == 0);
    if (c.action == VL3D::kChangeAdd)
      ++adds;
    else if (c.action == VL3D::kChangeUpdate)
      ++updates;
    else if (c.action == VL3D::kChangeDelete)
      ++deletes;
    else
      Check(false);
    // Adds and updates come first, then the deletes.
    Check(c.action == VL3D::kChangeDelete || deletes == 0);
  }
  // Each remote entry is an add or matches one local entry; every local
  // entry not matched is a delete.
  Check(adds + updates <= remoteCount);
  Check(localCount + adds == remoteCount + deletes);
  return 0;
}
