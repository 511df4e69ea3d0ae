/*
 * Turns the engine's list diff into update records and, after a partly failed run, rebuilds a
 * version file from the server's and local lists. Stale names are matched without regard to ASCII
 * case.
 */
#include "updater/core/version_lists.h"

#include "engine/package/raw_deflate.h"
#include "engine/package/version_list.h"
#include "platform/fs/path_resolver.h"

namespace Wendrel {
namespace {

bool IsStale(const std::string& name, const std::vector<std::string>& stale) {
  for (const std::string& s : stale) {
    if (platform::fs::EqualsIgnoringAsciiCase(s, name)) return true;
  }
  return false;
}

}  // namespace

std::vector<UpdateRecord> DiffVersionLists(const std::string& serverText, const std::string& localText) {
  std::vector<VL3D::ChangeRecord> changes;
  VL3D::VersionListDiff(serverText, localText, changes);
  std::vector<UpdateRecord> records;
  records.reserve(changes.size());
  for (VL3D::ChangeRecord& change : changes) {
    UpdateRecord record;
    record.name = std::move(change.name);
    record.action = change.action;
    record.digest = std::move(change.digest);
    records.push_back(std::move(record));
  }
  return records;
}

std::string VersionFileKeepingStale(const std::string& serverFile, std::string_view serverText,
                                    std::string_view localText, const std::vector<std::string>& stale) {
  std::vector<VL3D::VersionEntry> server, local;
  VL3D::VersionListParse(serverText, server);
  VL3D::VersionListParse(localText, local);
  std::string text;
  // Server entries keep server order; a stale name dropped here comes back from the local list
  // below, or stays out if the local list lacks it, so the next diff flags it again.
  for (const VL3D::VersionEntry& entry : server) {
    if (!IsStale(entry.name, stale)) text += entry.name + ":" + entry.digest + "\r\n";
  }
  for (const VL3D::VersionEntry& entry : local) {
    if (IsStale(entry.name, stale)) text += entry.name + ":" + entry.digest + "\r\n";
  }
  std::vector<uint8_t> deflated;
  // A failed deflate yields an empty file, which Run reports as a failed version-file write.
  if (VL3D::DeflateRaw(text.data(), text.size(), deflated) != S_OK) return {};
  // The server file's first kVersionFileHeaderBytes bytes become the header; a shorter file is
  // kept whole.
  std::string file = serverFile.substr(0, VL3D::kVersionFileHeaderBytes);
  file.append(deflated.begin(), deflated.end());
  return file;
}

}  // namespace Wendrel
