#include "engine/package/version_list.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "platform/fs/path_resolver.h"

namespace VL3D {
namespace {

// Reads the valid lines of a text one at a time, as views into it. Lines
// end at CR, LF or the end of the text (or a NUL, which ends the text); the
// name runs to the last colon. Lines without a colon or out of bounds are
// skipped.
class VersionLineReader {
 public:
  explicit VersionLineReader(std::string_view text) {
    text = text.substr(0, text.find('\0'));
    start_ = text.data();
    end_ = start_ + text.size();
    nextCr_ = Find(start_, '\r');
    nextLf_ = Find(start_, '\n');
  }

  // The next valid line's name and digest; false at the end of the text.
  bool Next(std::string_view& name, std::string_view& digest) {
    while (start_ < end_) {
      // The next CR and the next LF at or after the scan (or the end), each
      // looked for again only once the scan has passed it.
      if (nextCr_ < start_) nextCr_ = Find(start_, '\r');
      if (nextLf_ < start_) nextLf_ = Find(start_, '\n');
      const char* lineEnd = nextCr_ < nextLf_ ? nextCr_ : nextLf_;
      const char* const lineStart = start_;
      start_ = lineEnd + 1;
      // The last line ends with the text: dropping it would turn into a
      // delete of a current file on the next update.
      if (lineEnd == lineStart) continue;
      const std::string_view whole(lineStart, static_cast<size_t>(lineEnd - lineStart));
      const size_t colon = whole.rfind(':');
      if (colon == std::string_view::npos) continue;
      name = whole.substr(0, colon);
      digest = whole.substr(colon + 1);
      if (!name.empty() && name.size() <= kMaxVersionNameLength && digest.size() >= kMinDigestLength &&
          digest.size() <= kMaxDigestLength) {
        return true;
      }
    }
    return false;
  }

  // The bytes not read yet.
  size_t BytesLeft() const { return start_ < end_ ? static_cast<size_t>(end_ - start_) : 0; }
  const char* End() const { return end_; }

 private:
  const char* Find(const char* from, char c) const {
    const void* at = from < end_ ? std::memchr(from, c, static_cast<size_t>(end_ - from)) : nullptr;
    return at != nullptr ? static_cast<const char*>(at) : end_;
  }

  const char* start_ = nullptr;
  const char* end_ = nullptr;
  const char* nextCr_ = nullptr;
  const char* nextLf_ = nullptr;
};

// Calls line(name, digest) for every valid line of the text, in order.
template <class Line>
void ForEachVersionLine(std::string_view text, Line line) {
  VersionLineReader reader(text);
  std::string_view name;
  std::string_view digest;
  while (reader.Next(name, digest)) line(name, digest);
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

// Both lists are read line by line, in step, and never stored while the
// remote lines follow the local ones in order: each is compared with the
// next local line only. From the first that does not, the local lines not
// yet matched are indexed once in a flat case-folding table, and the rest of
// the remote list is looked up there in batches (still trying the next local
// line first).
void VersionListDiff(std::string_view remoteText, std::string_view localText,
                     std::vector<ChangeRecord>& changes) {
  VersionLineReader local(localText);
  std::string_view localName;
  std::string_view localDigest;
  bool localLeft = local.Next(localName, localDigest);

  uint32_t next = 0;  // in the table: the local line after the last one matched
  std::optional<FoldedNameTable> table;
  auto compare = [&](std::string_view name, std::string_view digest, std::string_view matchedDigest,
                     bool matched) {
    if (!matched) {
      changes.push_back(Change(name, kChangeAdd, digest));
    } else if (!FoldedNamesEqual(matchedDigest, digest)) {
      changes.push_back(Change(name, kChangeUpdate, digest));
    }
  };
  // The local lines not matched yet, from the one in hand on, indexed.
  auto buildTable = [&] {
    std::vector<std::string_view> names;
    if (localLeft) {
      names.reserve(local.BytesLeft() / kMinListedLineBytes + 1);
      do names.push_back(localName);
      while (local.Next(localName, localDigest));
      localLeft = false;
    }
    table.emplace(std::move(names));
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
    for (size_t i = 0; i < pending; ++i) {
      const bool matched = localNamesTaken[i].data() != nullptr;
      compare(names[i], digests[i],
              matched ? DigestAfter(localNamesTaken[i], local.End()) : std::string_view(), matched);
    }
    pending = 0;
  };

  ForEachVersionLine(remoteText, [&](std::string_view name, std::string_view digest) {
    if (!table) {
      // Every local line read before the one in hand is matched.
      if (localLeft && FoldedNamesEqual(localName, name)) {
        compare(name, digest, localDigest, true);
        localLeft = local.Next(localName, localDigest);
        return;
      }
      buildTable();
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
    for (; localLeft; localLeft = local.Next(localName, localDigest))
      changes.push_back(Change(localName, kChangeDelete));
  }
}

}  // namespace VL3D
