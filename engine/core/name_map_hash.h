// The hash of the engine's name-to-object maps (fonts, scene objects): 32-bit
// FNV-1 over the bytes of the name, each taken as a signed 8-bit value.
#pragma once
#include <cstdint>
#include <string_view>

namespace VL3D {

inline uint32_t NameMapHash(std::string_view name) {
  uint32_t hash = 0x811C9DC5u;
  for (char c : name) {
    hash *= 16777619u;
    hash ^= static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(c)));
  }
  return hash;
}

struct NameMapHasher {
  size_t operator()(std::string_view name) const { return NameMapHash(name); }
};

}  // namespace VL3D
