// The three hashes that name a package member in the directory. Each is taken
// over the path lower-cased byte by byte (ASCII letters only), every byte as a
// signed 8-bit value, so bytes of 0x80 and above count as negative.
#pragma once
#include <cstdint>
#include <string_view>

namespace VL3D {

uint32_t PackageNameHashA(std::string_view path);
uint32_t PackageNameHashB(std::string_view path);
uint32_t PackageNameHashC(std::string_view path);

struct PackageNameHashes {
  uint32_t a = 0;
  uint32_t b = 0;
  uint32_t c = 0;
  bool operator==(const PackageNameHashes&) const = default;
};

// All three hashes in one pass over the path (every look-up takes all three).
PackageNameHashes PackageHashName(std::string_view path);

}  // namespace VL3D
