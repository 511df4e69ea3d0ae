// Conversions between the ANSI code page of the system (GBK, CP936), UTF-16
// and UTF-8. Unmappable or malformed input becomes '?' (U+003F), so a result
// never ends in a lone GBK lead byte. No locale is consulted.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace platform::text {

std::u16string GbkToUtf16(std::string_view gbk);
std::string Utf16ToGbk(std::u16string_view utf16);
std::string GbkToUtf8(std::string_view gbk);
std::string Utf8ToGbk(std::string_view utf8);
std::u16string Utf8ToUtf16(std::string_view utf8);
std::string Utf16ToUtf8(std::u16string_view utf16);

// True when byte b starts a two-byte GBK character.
inline bool IsGbkLeadByte(unsigned char b) {
  return b >= 0x81 && b <= 0xFE;
}

// The longest prefix of gbk no longer than maxBytes that does not split a
// two-byte character.
size_t GbkPrefixLength(std::string_view gbk, size_t maxBytes);

}  // namespace platform::text
