#include "updater/core/version_lists.h"

#include "engine/package/file_buffer.h"
#include "engine/package/raw_deflate.h"
#include "engine/package/version_list.h"

namespace Wendrel {
namespace {

// The version pair in front of the list.
constexpr size_t kVersionHeaderBytes = 16;
// A version list names every file of an installation; far below this.
constexpr size_t kMaxListTextBytes = size_t{64} << 20;

}  // namespace

bool ReadVersionListText(const std::string& versionFile, std::string* text) {
  text->clear();
  if (versionFile.size() <= kVersionHeaderBytes) return false;
  VL3D::FileBuffer inflated;
  if (Failed(VL3D::InflateRaw(versionFile.data() + kVersionHeaderBytes,
                              versionFile.size() - kVersionHeaderBytes, kMaxListTextBytes, inflated))) {
    return false;
  }
  text->assign(inflated.view());
  return true;
}

std::vector<UpdateRecord> DiffVersionLists(const std::string& serverText, const std::string& localText) {
  std::vector<VL3D::ChangeRecord> changes;
  VL3D::VersionListDiff(serverText, localText, changes);
  std::vector<UpdateRecord> records;
  records.reserve(changes.size());
  for (VL3D::ChangeRecord& change : changes) {
    UpdateRecord record;
    record.name = std::move(change.name);
    record.action = change.action;
    records.push_back(std::move(record));
  }
  return records;
}

}  // namespace Wendrel
