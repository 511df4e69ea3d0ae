#include "engine/package/folded_name_table.h"

#include <cstring>

namespace VL3D {
namespace {

constexpr uint64_t kOnes = 0x0101010101010101ull;
constexpr uint64_t kHighBits = 0x8080808080808080ull;

// Up to eight bytes as a little-endian word, zero-filled.
uint64_t LoadWord(const char* p, size_t n) {
  uint64_t word = 0;
  std::memcpy(&word, p, n);
  return word;
}

// Sets bit 5 of every byte that is an ASCII capital, all eight at once.
uint64_t FoldWord(uint64_t word) {
  const uint64_t low7 = word & ~kHighBits;
  const uint64_t atLeastA = low7 + (0x80 - 'A') * kOnes;    // high bit: byte >= 'A'
  const uint64_t aboveZ = low7 + (0x80 - 'Z' - 1) * kOnes;  // high bit: byte > 'Z'
  const uint64_t capitals = atLeastA & ~aboveZ & ~word & kHighBits;
  return word | (capitals >> 2);
}

uint64_t Mix(uint64_t h) {
  h ^= h >> 32;
  h *= 0xD6E8FEB86659FD93ull;
  h ^= h >> 32;
  return h;
}

// The table is at most half full, so probes stay short.
uint32_t TableSize(size_t count) {
  uint32_t size = 16;
  while (size < count * 2) size *= 2;
  return size;
}

}  // namespace

uint32_t FoldedNameHash(std::string_view name) {
  uint64_t h = name.size() * 0x9E3779B97F4A7C15ull;
  size_t i = 0;
  for (; i + 8 <= name.size(); i += 8)
    h = (h ^ FoldWord(LoadWord(name.data() + i, 8))) * 0x9E3779B97F4A7C15ull;
  if (i < name.size()) h = (h ^ FoldWord(LoadWord(name.data() + i, name.size() - i))) * 0x9E3779B97F4A7C15ull;
  return static_cast<uint32_t>(Mix(h));
}

bool FoldedNamesEqual(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  size_t i = 0;
  for (; i + 8 <= a.size(); i += 8) {
    if (FoldWord(LoadWord(a.data() + i, 8)) != FoldWord(LoadWord(b.data() + i, 8))) return false;
  }
  const size_t rest = a.size() - i;
  return rest == 0 || FoldWord(LoadWord(a.data() + i, rest)) == FoldWord(LoadWord(b.data() + i, rest));
}

FoldedNameTable::FoldedNameTable(std::vector<std::string_view> names, uint32_t firstIndexed)
    : names_(std::move(names)), nextListing_(names_.size(), kNone), flags_(names_.size(), kTaken) {
  const uint32_t count = static_cast<uint32_t>(names_.size());
  if (firstIndexed > count) firstIndexed = count;
  const uint32_t size = TableSize(count - firstIndexed);
  slots_.resize(size);
  mask_ = size - 1;
  // Hashing first, in list order, lets each insertion fetch its slot a few
  // insertions ahead.
  std::vector<uint32_t> hashes(count - firstIndexed);
  for (uint32_t i = firstIndexed; i < count; ++i) hashes[i - firstIndexed] = FoldedNameHash(names_[i]);
  constexpr uint32_t kAhead = 16;
  for (uint32_t i = firstIndexed; i < count; ++i) {
    const uint32_t hash = hashes[i - firstIndexed];
    if (i + kAhead < count) __builtin_prefetch(&slots_[Home(hashes[i + kAhead - firstIndexed])], 1);
    flags_[i] = 0;
    Slot& slot = slots_[Probe(names_[i], hash)];
    if (slot.last == kNone) {
      slot = {names_[i].data(), static_cast<uint32_t>(names_[i].size()), hash, i, i};
      flags_[i] = kFirstOfName;
    } else {
      nextListing_[slot.last] = i;
      slot.last = i;
    }
  }
}

uint32_t FoldedNameTable::Probe(std::string_view name, uint32_t hash) const {
  uint32_t at = Home(hash);
  for (;;) {
    const Slot& slot = slots_[at];
    if (slot.last == kNone ||
        (slot.hash == hash && FoldedNamesEqual(std::string_view(slot.name, slot.length), name))) {
      return at;
    }
    at = (at + 1) & mask_;
  }
}

uint32_t FoldedNameTable::NextUntaken(const Slot& slot) const {
  uint32_t position = slot.next;
  // A name listed once needs no look at the listing chain.
  while (position != kNone && (flags_[position] & kTaken) != 0) {
    position = position == slot.last ? kNone : nextListing_[position];
  }
  return position;
}

uint32_t FoldedNameTable::TakeFrom(Slot& slot) {
  const uint32_t position = NextUntaken(slot);
  if (position == kNone) {
    slot.next = kNone;
    return kNone;
  }
  slot.next = position == slot.last ? kNone : nextListing_[position];
  flags_[position] |= kTaken;
  return position;
}

bool FoldedNameTable::TakeIfFirstOfName(uint32_t position, std::string_view name) {
  if (position >= names_.size() || (flags_[position] & (kTaken | kFirstOfName)) != kFirstOfName ||
      !FoldedNamesEqual(names_[position], name)) {
    return false;
  }
  flags_[position] |= kTaken;
  return true;
}

uint32_t FoldedNameTable::Find(std::string_view name) const {
  if (slots_.empty()) return kNone;
  return NextUntaken(slots_[Probe(name, FoldedNameHash(name))]);
}

uint32_t FoldedNameTable::Take(std::string_view name) {
  if (slots_.empty()) return kNone;
  return TakeFrom(slots_[Probe(name, FoldedNameHash(name))]);
}

void FoldedNameTable::TakeBatch(const std::string_view* names, size_t count, uint32_t* positions,
                                std::string_view* takenNames) {
  if (slots_.empty()) {
    for (size_t i = 0; i < count; ++i) positions[i] = kNone;
    return;
  }
  // Three passes over the batch, each fetching what the next one reads: the
  // home slots, then the names of the slots whose hash matches, then the
  // comparisons and takes, in order.
  constexpr size_t kMaxBatch = 64;
  uint32_t hashes[kMaxBatch];
  for (size_t begin = 0; begin < count; begin += kMaxBatch) {
    const size_t n = count - begin < kMaxBatch ? count - begin : kMaxBatch;
    const std::string_view* batch = names + begin;
    for (size_t i = 0; i < n; ++i) {
      hashes[i] = FoldedNameHash(batch[i]);
      __builtin_prefetch(&slots_[Home(hashes[i])]);
    }
    for (size_t i = 0; i < n; ++i) {
      uint32_t at = Home(hashes[i]);
      while (slots_[at].last != kNone && slots_[at].hash != hashes[i]) at = (at + 1) & mask_;
      const Slot& slot = slots_[at];
      if (slot.last == kNone) continue;
      __builtin_prefetch(slot.name);
      __builtin_prefetch(slot.name + 64);
      if (slot.next != kNone) __builtin_prefetch(&flags_[slot.next], 1);
    }
    for (size_t i = 0; i < n; ++i) {
      Slot& slot = slots_[Probe(batch[i], hashes[i])];
      const uint32_t position = TakeFrom(slot);
      positions[begin + i] = position;
      if (takenNames == nullptr || position == kNone) continue;
      // The slot holds its first listing's name, at hand; the list of names
      // is read only for a later listing of a name listed more than once.
      takenNames[begin + i] = (flags_[position] & kFirstOfName) != 0
                                  ? std::string_view(slot.name, slot.length)
                                  : names_[position];
    }
  }
}

}  // namespace VL3D
