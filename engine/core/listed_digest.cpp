/*
 * Checks downloaded bytes against a listed digest by computing their MD5 text with Md5Hex and
 * comparing it digit by digit; a digest that is not 32 hexadecimal digits passes unchecked.
 */
#include "engine/core/listed_digest.h"

#include "engine/core/md5_hex.h"

namespace VL3D {
namespace {

bool IsHexDigit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

char Lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

bool IsMd5Digest(std::string_view digest) {
  if (digest.size() != kMd5HexSize - 1) return false;
  for (char c : digest) {
    if (!IsHexDigit(c)) return false;
  }
  return true;
}

bool ContentMatchesListedDigest(std::string_view digest, std::string_view content) {
  if (!IsMd5Digest(digest)) return true;
  char actual[kMd5HexSize];
  if (Md5Hex(actual, content.data(), content.size()) == nullptr) return false;
  for (size_t i = 0; i < digest.size(); ++i) {
    // Md5Hex writes lower-case digits, so a listed "AB12..." matches a computed "ab12...".
    if (Lower(digest[i]) != actual[i]) return false;
  }
  return true;
}

}  // namespace VL3D
