#include "engine/package/version_list.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "platform/fs/path_resolver.h"

namespace VL3D {
namespace {

// Calls line(name, digest) for every valid line of the text, in order, with
// views into the text. Lines end at CR, LF or the end of the text (or a NUL,
// which ends the text); the name runs to the last colon. Lines without a
// colon or out of bounds are skipped.
template <class Line>
void ForEachVersionLine(std::string_view text, Line line) {
  text = text.substr(0, text.find('\0'));
  const char* const begin = text.data();
  const char* const end = begin + text.size();
  auto find = [end](const char* from, char c) {
    const void* at = from < end ? std::memchr(from, c, static_cast<size_t>(end - from)) : nullptr;
    return at != nullptr ? static_cast<const char*>(at) : end;
  };
  // The next CR and the next LF at or after the scan (or the end), each
  // looked for again only once the scan has passed it.
  const char* nextCr = find(begin, '\r');
  const char* nextLf = find(begin, '\n');
  const char* start = begin;
  while (start < end) {
    if (nextCr < start) nextCr = find(start, '\r');
    if (nextLf < start) nextLf = find(start, '\n');
    const char* lineEnd = nextCr < nextLf ? nextCr : nextLf;
    // The last line ends with the text: dropping it would turn into a delete
    // of a current file on the next update.
    if (lineEnd > start) {
      const std::string_view whole(start, static_cast<size_t>(lineEnd - start));
      const size_t colon = whole.rfind(':');
      if (colon != std::string_view::npos) {
        const std::string_view name = whole.substr(0, colon);
        const std::string_view digest = whole.substr(colon + 1);
        if (!name.empty() && name.size() <= kMaxVersionNameLength && digest.size() >= kMinDigestLength &&
            digest.size() <= kMaxDigestLength) {
          line(name, digest);
        }
      }
    }
    start = lineEnd + 1;
  }
}

// A change of the diff; adds and updates carry the listed digest.
ChangeRecord Change(std::string_view name, char action, std::string_view digest = {}) {
  ChangeRecord record;
  record.name = name;
  record.action = action;
  record.digest = digest;
  return record;
}

}  // namespace

void VersionListParse(std::string_view text, std::vector<VersionEntry>& list) {
  ForEachVersionLine(text, [&list](std::string_view name, std::string_view digest) {
    list.push_back({std::string(name), std::string(digest)});
  });
}

std::vector<std::string_view> VersionListIndex::NamesOf(const std::vector<VersionEntry>& entries) {
  std::vector<std::string_view> names;
  names.reserve(entries.size());
  for (const VersionEntry& e : entries) names.push_back(e.name);
  return names;
}

VersionListIndex::VersionListIndex(std::vector<VersionEntry> entries)
    : entries_(std::move(entries)), byName_(NamesOf(entries_)) {}

const VersionEntry* VersionListIndex::Find(std::string_view name) const {
  const uint32_t position = byName_.Find(name);
  return position == FoldedNameTable::kNone ? nullptr : &entries_[position];
}

void VersionListIndex::Remove(std::string_view name) {
  Take(name);
}

const VersionEntry* VersionListIndex::Take(std::string_view name) {
  const uint32_t position = byName_.Take(name);
  return position == FoldedNameTable::kNone ? nullptr : &entries_[position];
}

std::vector<const VersionEntry*> VersionListIndex::Remaining() const {
  std::vector<const VersionEntry*> left;
  for (uint32_t i = 0; i < entries_.size(); ++i) {
    if (!byName_.Taken(i)) left.push_back(&entries_[i]);
  }
  return left;
}

char VersionListCompareAndRemove(VersionListIndex& list, const VersionEntry& entry) {
  const VersionEntry* found = list.Take(entry.name);
  if (found == nullptr) return kChangeAdd;
  return platform::fs::EqualsIgnoringAsciiCase(found->digest, entry.digest) ? 'N' : kChangeUpdate;
}

// The digest of a line the name of which is `name`, a view into a list
// text that ends at `textEnd`: the rest of the line after the name's colon.
std::string_view DigestAfter(std::string_view name, const char* textEnd) {
  const char* const digest = name.data() + name.size() + 1;
  const char* end = digest;
  while (end < textEnd && *end != '\r' && *end != '\n') ++end;
  return std::string_view(digest, static_cast<size_t>(end - digest));
}

// A valid line is at least a one-byte name, a colon and the shortest
// digest; lines are one byte apart at least.
constexpr size_t kMinListedLineBytes = 1 + 1 + kMinDigestLength + 1;

// The local list is held as views of its names into its text; the remote
// list is compared line by line as it is read, never stored. While the
// remote lines follow the local ones in order, each is compared with the next
// local line only. From the first that does not, the local lines not yet
// matched are indexed once in a flat case-folding table, and the rest of the
// remote list is looked up there in batches (still trying the next local
// line first).
void VersionListDiff(std::string_view remoteText, std::string_view localText,
                     std::vector<ChangeRecord>& changes) {
  localText = localText.substr(0, localText.find('\0'));
  const char* const localEnd = localText.data() + localText.size();
  std::vector<std::string_view> localNames;
  localNames.reserve(localText.size() / kMinListedLineBytes + 1);
  ForEachVersionLine(localText, [&](std::string_view name, std::string_view) { localNames.push_back(name); });

  uint32_t next = 0;  // the local line after the last one matched
  std::optional<FoldedNameTable> table;
  // localName: the matched local line's name, or empty for none.
  auto compare = [&](std::string_view name, std::string_view digest, std::string_view localName) {
    if (localName.data() == nullptr) {
      changes.push_back(Change(name, kChangeAdd, digest));
      return;
    }
    if (!FoldedNamesEqual(DigestAfter(localName, localEnd), digest)) {
      changes.push_back(Change(name, kChangeUpdate, digest));
    }
  };

  constexpr size_t kBatch = 64;
  std::string_view names[kBatch];
  std::string_view digests[kBatch];
  uint32_t positions[kBatch];
  std::string_view localNamesTaken[kBatch];
  size_t pending = 0;
  auto compareBatch = [&] {
    size_t inOrder = 0;
    for (; inOrder < pending && table->TakeIfFirstOfName(next, names[inOrder]); ++inOrder) {
      localNamesTaken[inOrder] = table->Name(next++);
    }
    std::fill(localNamesTaken + inOrder, localNamesTaken + pending, std::string_view());
    table->TakeBatch(names + inOrder, pending - inOrder, positions + inOrder, localNamesTaken + inOrder);
    for (size_t i = inOrder; i < pending; ++i) {
      if (positions[i] != FoldedNameTable::kNone) next = positions[i] + 1;
    }
    for (size_t i = 0; i < pending; ++i) compare(names[i], digests[i], localNamesTaken[i]);
    pending = 0;
  };

  ForEachVersionLine(remoteText, [&](std::string_view name, std::string_view digest) {
    if (!table) {
      // Every local line before `next` is matched and none after it.
      if (next < localNames.size() && FoldedNamesEqual(localNames[next], name)) {
        compare(name, digest, localNames[next++]);
        return;
      }
      table.emplace(std::move(localNames), next);
    }
    names[pending] = name;
    digests[pending] = digest;
    if (++pending == kBatch) compareBatch();
  });
  if (table) {
    compareBatch();
    for (uint32_t i = 0; i < table->size(); ++i) {
      if (!table->Taken(i)) changes.push_back(Change(table->Name(i), kChangeDelete));
    }
  } else {
    for (uint32_t i = next; i < localNames.size(); ++i)
      changes.push_back(Change(localNames[i], kChangeDelete));
  }
}

}  // namespace VL3D
