/*
 * Feeds arbitrary bytes through the GBK, UTF-16 and UTF-8 conversions and the GBK prefix length.
 * The results are discarded; only crashes and sanitizer reports count.
 */
#include "platform/text/codepage.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  auto utf16 = platform::text::GbkToUtf16(bytes);
  (void)platform::text::Utf16ToGbk(utf16);
  (void)platform::text::Utf8ToGbk(bytes);
  (void)platform::text::GbkPrefixLength(bytes, size / 2);
  return 0;
}
