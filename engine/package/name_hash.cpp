#include "engine/package/name_hash.h"

namespace VL3D {
namespace {

// The lower-cased byte, sign-extended to a 32-bit word.
uint32_t Char(char c) {
  if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(c)));
}

uint32_t ShiftRightArithmetic(uint32_t h, int bits) {
  return static_cast<uint32_t>(static_cast<int32_t>(h) >> bits);
}

}  // namespace

uint32_t PackageNameHashA(std::string_view path) {
  uint32_t h = 0;
  uint32_t a = 378551;
  for (char c : path) {
    h = h * a + Char(c);
    a *= 68559;
  }
  return h & 0x7FFFFFFF;
}

uint32_t PackageNameHashB(std::string_view path) {
  uint32_t h = 0;
  for (char c : path) {
    h = (h + Char(c)) * 1025;
    h ^= ShiftRightArithmetic(h, 6);
  }
  h *= 9;
  h ^= ShiftRightArithmetic(h, 11);
  h *= 32769;
  return h & 0x8765FED1;
}

uint32_t PackageNameHashC(std::string_view path) {
  uint32_t h = static_cast<uint32_t>(path.size());
  for (char c : path) h = (h << 4) ^ (Char(c) ^ (h >> 28));
  return h ^ (h >> 10) ^ (h >> 20);
}

}  // namespace VL3D
