#include "updater/core/version_lists.h"

#include "engine/package/version_list.h"

namespace Wendrel {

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
