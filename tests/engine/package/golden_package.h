// A package assembled byte by byte, independently of the writer: four slots,
// the second one free.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace orv::test {

inline void Put32(std::vector<uint8_t>& out, uint32_t word) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(word >> (8 * i)));
}

inline void Set32(std::vector<uint8_t>& out, size_t offset, uint32_t word) {
  for (int i = 0; i < 4; ++i) out[offset + i] = static_cast<uint8_t>(word >> (8 * i));
}

// Member paths and contents of the golden package.
inline const char kGoldenPathA[] = "a";
inline const char kGoldenPathRun[] = "Content\\objlib\\run.lua";
inline const char kGoldenPathGbk[] = "Content\\\xbd\xe7\xc3\xe6\\\xb5\xc7\xc2\xbc.lua";
inline const char kGoldenTextGbk[] = "hello hello hello hello\n";

// Offsets of fields the refusal tests break.
inline constexpr size_t kHeaderEndOfData = 12;
inline constexpr size_t kHeaderInUse = 16;
inline constexpr size_t kHeaderSlots = 20;
inline constexpr size_t kHeaderDataStart = 24;
inline size_t EntryField(int slot, int field) {
  return 44 + 32 * slot + 4 * field;
}

inline std::vector<uint8_t> GoldenPackage(uint32_t flags = 0) {
  const std::string stored[] = {"xyz", "print(1)",
                                std::string("\xcb\x48\xcd\xc9\xc9\x57\xc8\x40\x27\xb9\x00", 11)};
  const uint32_t dataStart = 44 + 32 * 4;
  const uint32_t end = dataStart + 3 + 8 + 11;
  std::vector<uint8_t> out;
  for (uint32_t word : {0x564C5058u, 100u, flags, end, 3u, 4u, dataStart, 0u, 0u, 0u, 0u}) Put32(out, word);
  // hash A, B, C, flags, offset, stored, unpacked, sequence
  for (uint32_t word : {0x00000061u, 0x82249440u, 0x00000071u, 0x20000000u, dataStart, 3u, 3u, 0u})
    Put32(out, word);
  for (int i = 0; i < 8; ++i) Put32(out, 0);  // a free slot
  for (uint32_t word : {0x333DB76Au, 0x82011691u, 0xBFDE2474u, 0x20000000u, dataStart + 3, 8u, 8u, 7u}) {
    Put32(out, word);
  }
  for (uint32_t word : {0x6A6843B0u, 0x8601CED0u, 0x0B256683u, 0x20000008u, dataStart + 11, 11u, 24u, 0u}) {
    Put32(out, word);
  }
  for (const auto& s : stored) out.insert(out.end(), s.begin(), s.end());
  return out;
}

}  // namespace orv::test
