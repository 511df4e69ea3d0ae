// Version lists: lines of "name:digest", compared by name (ignoring ASCII
// letter case) into add, update and delete records.
#pragma once
#include "engine/package/change_record.h"
#include "engine/package/folded_name_table.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace VL3D {

inline constexpr size_t kMaxVersionNameLength = 258;
inline constexpr size_t kMinDigestLength = 32;
inline constexpr size_t kMaxDigestLength = 64;

struct VersionEntry {
  std::string name;    // 1 to 258 bytes
  std::string digest;  // 32 to 64 bytes
};

// Appends one entry per valid line. Lines end at CR, LF or the end of the
// text (or a NUL, which ends the text); the name runs to the last colon.
// Lines without a colon or out of bounds are skipped.
void VersionListParse(std::string_view text, std::vector<VersionEntry>& list);

// A version list with an index by folded name, from which entries are taken
// as they are matched.
class VersionListIndex {
 public:
  explicit VersionListIndex(std::vector<VersionEntry> entries);
  // The first not yet matched entry of that name, or null.
  const VersionEntry* Find(std::string_view name) const;
  // Marks the entry Find() gave as matched.
  void Remove(std::string_view name);
  // Find() and Remove() in one look-up: the entry taken (it stays readable),
  // or null.
  const VersionEntry* Take(std::string_view name);
  // The entries never matched, in list order.
  std::vector<const VersionEntry*> Remaining() const;

 private:
  static std::vector<std::string_view> NamesOf(const std::vector<VersionEntry>& entries);

  std::vector<VersionEntry> entries_;
  FoldedNameTable byName_;  // over entries_' names
};

// 'A' when no entry of that name is in the list; else removes it and gives
// 'N' when the digests are equal (ignoring letter case) or 'U'.
char VersionListCompareAndRemove(VersionListIndex& list, const VersionEntry& entry);

// Appends 'A' or 'U' for each remote entry in remote order (none when equal),
// then 'D' for each local entry left over, in local order.
void VersionListDiff(std::string_view remoteText, std::string_view localText,
                     std::vector<ChangeRecord>& changes);

}  // namespace VL3D
