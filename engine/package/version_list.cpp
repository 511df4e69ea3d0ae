#include "engine/package/version_list.h"

#include "platform/fs/path_resolver.h"

namespace VL3D {
namespace {

void StoreLine(std::string_view line, std::vector<VersionEntry>& list) {
  size_t colon = line.rfind(':');
  if (colon == std::string_view::npos) return;
  std::string_view name = line.substr(0, colon);
  std::string_view digest = line.substr(colon + 1);
  if (name.empty() || name.size() > kMaxVersionNameLength) return;
  if (digest.size() < kMinDigestLength || digest.size() > kMaxDigestLength) return;
  list.push_back({std::string(name), std::string(digest)});
}

}  // namespace

void VersionListParse(std::string_view text, std::vector<VersionEntry>& list) {
  text = text.substr(0, text.find('\0'));
  size_t start = 0;
  while (start < text.size()) {
    size_t end = start;
    while (end < text.size() && text[end] != '\r' && text[end] != '\n') ++end;
    // The last line ends with the text: dropping it would turn into a delete
    // of a current file on the next update.
    if (end > start) StoreLine(text.substr(start, end - start), list);
    start = end + 1;
  }
}

std::string VersionListIndex::Fold(std::string_view name) {
  std::string folded(name);
  for (char& c : folded) c = platform::fs::FoldAscii(c);
  return folded;
}

VersionListIndex::VersionListIndex(std::vector<VersionEntry> entries)
    : entries_(std::move(entries)), removed_(entries_.size(), false) {
  byName_.reserve(entries_.size());
  for (uint32_t i = 0; i < entries_.size(); ++i) byName_[Fold(entries_[i].name)].positions.push_back(i);
}

const VersionEntry* VersionListIndex::Find(std::string_view name) const {
  auto it = byName_.find(Fold(name));
  if (it == byName_.end() || it->second.next >= it->second.positions.size()) return nullptr;
  return &entries_[it->second.positions[it->second.next]];
}

void VersionListIndex::Remove(std::string_view name) {
  Take(name);
}

const VersionEntry* VersionListIndex::Take(std::string_view name) {
  auto it = byName_.find(Fold(name));
  if (it == byName_.end() || it->second.next >= it->second.positions.size()) return nullptr;
  const uint32_t position = it->second.positions[it->second.next++];
  removed_[position] = true;
  return &entries_[position];
}

std::vector<const VersionEntry*> VersionListIndex::Remaining() const {
  std::vector<const VersionEntry*> left;
  for (size_t i = 0; i < entries_.size(); ++i) {
    if (!removed_[i]) left.push_back(&entries_[i]);
  }
  return left;
}

char VersionListCompareAndRemove(VersionListIndex& list, const VersionEntry& entry) {
  const VersionEntry* found = list.Take(entry.name);
  if (found == nullptr) return kChangeAdd;
  return platform::fs::EqualsIgnoringAsciiCase(found->digest, entry.digest) ? 'N' : kChangeUpdate;
}

void VersionListDiff(std::string_view remoteText, std::string_view localText,
                     std::vector<ChangeRecord>& changes) {
  std::vector<VersionEntry> remote;
  std::vector<VersionEntry> local;
  VersionListParse(remoteText, remote);
  VersionListParse(localText, local);
  VersionListIndex localIndex(std::move(local));
  for (const VersionEntry& entry : remote) {
    char action = VersionListCompareAndRemove(localIndex, entry);
    if (action == 'N') continue;
    ChangeRecord record;
    record.name = entry.name;
    record.action = action;
    record.digest = entry.digest;
    changes.push_back(std::move(record));
  }
  for (const VersionEntry* entry : localIndex.Remaining()) {
    ChangeRecord record;
    record.name = entry->name;
    record.action = kChangeDelete;
    changes.push_back(std::move(record));
  }
}

}  // namespace VL3D
