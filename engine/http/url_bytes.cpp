/*
 * Percent-encodes, one byte at a time, each byte of a URL that a request line cannot carry, and
 * copies every other byte unchanged.
 */
#include "engine/http/url_bytes.h"

namespace VL3D::HTTP {
namespace {

bool CannotBeCarried(unsigned char c) {
  return c <= 0x20 || c >= 0x7F;
}

}  // namespace

std::string PercentEncodeUrlBytes(std::string_view url) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(url.size());
  for (char ch : url) {
    const auto c = static_cast<unsigned char>(ch);
    if (!CannotBeCarried(c)) {
      out += ch;
      continue;
    }
    out += '%';
    // For byte 0xB0, c >> 4 is 11 and c & 0x0f is 0, which gives "%B0".
    out += kHex[c >> 4];
    out += kHex[c & 0x0f];
  }
  return out;
}

}  // namespace VL3D::HTTP
