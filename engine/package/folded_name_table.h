// An index of a list of names that ignores ASCII letter case: one flat
// open-addressing table of the distinct names, hashed and compared folded
// without copying them. A name listed more than once is handed out once per
// listing, in list order, as Take matches it.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace VL3D {

// A hash of the name with ASCII letters folded to lower case.
uint32_t FoldedNameHash(std::string_view name);
// True when both names are equal ignoring ASCII letter case.
bool FoldedNamesEqual(std::string_view a, std::string_view b);

class FoldedNameTable {
 public:
  static constexpr uint32_t kNone = UINT32_MAX;

  FoldedNameTable() = default;
  // Indexes names[firstIndexed, n) in order; the listings before firstIndexed
  // count as taken. The names' bytes must outlive the table.
  explicit FoldedNameTable(std::vector<std::string_view> names, uint32_t firstIndexed = 0);

  // The first listing of that name not yet taken, or kNone.
  uint32_t Find(std::string_view name) const;
  // Find, and marks the listing taken.
  uint32_t Take(std::string_view name);
  // Take of names[0, count) in order, into positions[0, count), and the
  // taken listings' own names into takenNames (when given; untouched for
  // kNone). The look-ups of one batch overlap, so a large table costs little
  // more per name than a small one.
  void TakeBatch(const std::string_view* names, size_t count, uint32_t* positions,
                 std::string_view* takenNames = nullptr);
  // Takes the listing at position when it is what Take(name) would take and
  // that is known without a look-up: it is not taken, it is the first listing
  // of its name, and its name is this one. Lists compared in the same order
  // match this way, reading both in sequence.
  bool TakeIfFirstOfName(uint32_t position, std::string_view name);
  bool Taken(uint32_t position) const { return (flags_[position] & kTaken) != 0; }

  size_t size() const { return names_.size(); }
  std::string_view Name(uint32_t position) const { return names_[position]; }

 private:
  // One distinct folded name; the slot keeps the name's bytes at hand so a
  // look-up reads no listing but the one it takes. A free slot has last ==
  // kNone.
  struct Slot {
    const char* name = nullptr;  // its first listing's name
    uint32_t length = 0;
    uint32_t hash = 0;
    uint32_t next = kNone;  // its first listing not yet taken (or one taken since)
    uint32_t last = kNone;  // its last listing
  };

  static constexpr uint8_t kTaken = 1;
  static constexpr uint8_t kFirstOfName = 2;

  uint32_t Home(uint32_t hash) const { return hash & mask_; }
  // The slot's first listing not yet taken. Listings taken through
  // TakeIfFirstOfName stay in their slot until a look-up passes them.
  uint32_t NextUntaken(const Slot& slot) const;
  // The slot holding that name, or the free slot where it would go.
  uint32_t Probe(std::string_view name, uint32_t hash) const;
  // Takes the slot's next listing.
  uint32_t TakeFrom(Slot& slot);

  std::vector<std::string_view> names_;
  std::vector<uint32_t> nextListing_;  // per listing: the next listing of the same name
  std::vector<uint8_t> flags_;         // per listing: kTaken, kFirstOfName
  std::vector<Slot> slots_;
  uint32_t mask_ = 0;
};

}  // namespace VL3D
