// The package file: a 44-byte header, a directory of 32-byte entries and the
// members' bytes. All words are little-endian u32, read and written field by
// field.
#pragma once
#include <array>
#include <cstdint>
#include <span>

namespace VL3D {

inline constexpr uint32_t kPackageMagic = 0x564C5058;  // "XPLV"
inline constexpr uint32_t kPackageVersion = 100;
inline constexpr uint32_t kPackageFlagBaseRelative = 0x8000;
inline constexpr uint32_t kPackageHeaderSize = 44;
inline constexpr uint32_t kPackageEntrySize = 32;
inline constexpr uint32_t kEntryInUse = 0x20000000;
inline constexpr uint32_t kEntryDeflated = 0x8;

struct PackageHeader {
  uint32_t magic = 0;
  uint32_t version = 0;
  uint32_t flags = 0;
  uint32_t endOfData = 0;
  uint32_t entriesInUse = 0;
  uint32_t slots = 0;
  uint32_t dataStart = 0;
  std::array<uint32_t, 4> reserved{};
};

struct PackageEntry {
  uint32_t hashA = 0;
  uint32_t hashB = 0;
  uint32_t hashC = 0;
  uint32_t flags = 0;
  uint32_t offset = 0;
  uint32_t storedSize = 0;
  uint32_t unpackedSize = 0;
  uint32_t sequence = 0;

  bool in_use() const { return (flags & kEntryInUse) != 0; }
  bool deflated() const { return (flags & kEntryDeflated) != 0; }
};

// Both readers take exactly the record's size in bytes and fail otherwise.
bool ReadPackageHeader(std::span<const uint8_t> bytes, PackageHeader& header);
bool ReadPackageEntry(std::span<const uint8_t> bytes, PackageEntry& entry);
std::array<uint8_t, kPackageHeaderSize> EncodePackageHeader(const PackageHeader& header);
std::array<uint8_t, kPackageEntrySize> EncodePackageEntry(const PackageEntry& entry);

// The end of the directory, 44 + 32 x slots, without 32-bit wrap-around.
inline uint64_t DirectoryEnd(uint32_t slots) {
  return kPackageHeaderSize + uint64_t{kPackageEntrySize} * slots;
}

// The checks a header must pass before anything is read through it: the
// magic, the data within the file, no more entries in use than slots, and the
// directory inside the data and before its start.
bool PackageHeaderIsSound(const PackageHeader& header, uint64_t fileLength);

// True when the entry's bytes lie inside a file of that length.
inline bool EntryFitsFile(const PackageEntry& entry, uint64_t fileLength) {
  return uint64_t{entry.offset} + entry.storedSize <= fileLength;
}

}  // namespace VL3D
