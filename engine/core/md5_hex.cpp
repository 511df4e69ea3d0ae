/*
 * Hashes bytes through the platform MD5 and spells the 16-byte digest as hexadecimal text, into
 * the caller's buffer or a newly allocated one.
 */
#include "engine/core/md5_hex.h"

#include <new>

#include "platform/crypto/md5.h"

namespace VL3D {

char* Md5Hex(char* output, const void* data, size_t length) {
  if (data == nullptr && length != 0) return nullptr;
  static const char kEmpty = 0;
  platform::crypto::Md5Digest digest{};
  // A null pointer with length 0 is replaced by a one-byte dummy, so the platform call receives an
  // address even for empty input.
  if (!platform::crypto::Md5(data != nullptr ? data : &kEmpty, length, digest)) return nullptr;
  char* text = output != nullptr ? output : new (std::nothrow) char[kMd5HexSize];
  if (text == nullptr) return nullptr;
  static constexpr char kDigits[] = "0123456789abcdef";
  for (size_t i = 0; i < digest.size(); ++i) {
    text[2 * i] = kDigits[digest[i] >> 4];
    text[2 * i + 1] = kDigits[digest[i] & 0x0F];
  }
  text[2 * digest.size()] = 0;
  return text;
}

}  // namespace VL3D
