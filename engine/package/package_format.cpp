/*
 * Converts the package header and directory entries between bytes and structs, one little-endian
 * 32-bit word per field in declaration order, and checks a header against the file's length.
 * Readers accept only a span of exactly the record's size; the encoders write the same field
 * order, so encoding and then reading gives back the same values.
 */
#include "engine/package/package_format.h"

namespace VL3D {
namespace {

// Reads consecutive little-endian words, refusing to go past the end.
class WordReader {
 public:
  explicit WordReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}
  bool Read(uint32_t& word) {
    // Comparing pos_ first keeps size - pos_ from wrapping below zero.
    if (pos_ > bytes_.size() || bytes_.size() - pos_ < 4) return false;
    const uint8_t* p = bytes_.data() + pos_;
    // Assembling the bytes by shifts makes the result independent of the host's byte order.
    word = uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
    pos_ += 4;
    return true;
  }

 private:
  std::span<const uint8_t> bytes_;
  size_t pos_ = 0;
};

void Put32(uint8_t* p, uint32_t word) {
  p[0] = static_cast<uint8_t>(word);
  p[1] = static_cast<uint8_t>(word >> 8);
  p[2] = static_cast<uint8_t>(word >> 16);
  p[3] = static_cast<uint8_t>(word >> 24);
}

}  // namespace

bool ReadPackageHeader(std::span<const uint8_t> bytes, PackageHeader& h) {
  if (bytes.size() != kPackageHeaderSize) return false;
  WordReader r(bytes);
  // With the size already fixed at 44, the eleven reads use exactly the span, so none of them can
  // fail.
  return r.Read(h.magic) && r.Read(h.version) && r.Read(h.flags) && r.Read(h.endOfData) &&
         r.Read(h.entriesInUse) && r.Read(h.slots) && r.Read(h.dataStart) && r.Read(h.reserved[0]) &&
         r.Read(h.reserved[1]) && r.Read(h.reserved[2]) && r.Read(h.reserved[3]);
}

bool ReadPackageEntry(std::span<const uint8_t> bytes, PackageEntry& e) {
  if (bytes.size() != kPackageEntrySize) return false;
  WordReader r(bytes);
  return r.Read(e.hashA) && r.Read(e.hashB) && r.Read(e.hashC) && r.Read(e.flags) && r.Read(e.offset) &&
         r.Read(e.storedSize) && r.Read(e.unpackedSize) && r.Read(e.sequence);
}

std::array<uint8_t, kPackageHeaderSize> EncodePackageHeader(const PackageHeader& h) {
  std::array<uint8_t, kPackageHeaderSize> out{};
  const uint32_t words[] = {h.magic,     h.version,     h.flags,       h.endOfData,   h.entriesInUse, h.slots,
                            h.dataStart, h.reserved[0], h.reserved[1], h.reserved[2], h.reserved[3]};
  // Eleven words of four bytes fill the 44-byte header exactly; entries use eight words for 32
  // bytes.
  for (size_t i = 0; i < 11; ++i) Put32(out.data() + 4 * i, words[i]);
  return out;
}

std::array<uint8_t, kPackageEntrySize> EncodePackageEntry(const PackageEntry& e) {
  std::array<uint8_t, kPackageEntrySize> out{};
  const uint32_t words[] = {e.hashA,  e.hashB,      e.hashC,        e.flags,
                            e.offset, e.storedSize, e.unpackedSize, e.sequence};
  for (size_t i = 0; i < 8; ++i) Put32(out.data() + 4 * i, words[i]);
  return out;
}

bool PackageHeaderIsSound(const PackageHeader& h, uint64_t fileLength) {
  // Computed in 64 bits: with 1000 slots the directory ends at 44 + 32000 = 32044, which must not
  // pass endOfData or dataStart. Version and reserved words are not checked.
  const uint64_t directoryEnd = DirectoryEnd(h.slots);
  return h.magic == kPackageMagic && h.endOfData <= fileLength && h.entriesInUse <= h.slots &&
         directoryEnd <= h.endOfData && directoryEnd <= h.dataStart;
}

}  // namespace VL3D
