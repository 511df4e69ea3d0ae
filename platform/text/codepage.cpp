/*
 * Converts between GBK (code page 936), UTF-8 and UTF-16 through iconv, with one thread-local
 * converter per direction. UTF-16 text is handed to iconv as little-endian bytes and read back the
 * same way. Run grows its output as needed, writes a question mark in the target encoding for each
 * bad input character and carries on. GbkPrefixLength shortens GBK text without splitting a
 * two-byte character.
 */
#include "platform/text/codepage.h"

#include <iconv.h>
#include <cerrno>
#include <cstring>

namespace platform::text {
namespace {

// One converter per thread and direction: iconv descriptors are not shared
// between threads.
class Converter {
 public:
  // iconv_open returns (iconv_t)-1 when it fails, and Run then returns an empty string.
  Converter(const char* to, const char* from)
      : cd_(iconv_open(to, from)), utf8Input_(std::strcmp(from, "UTF-8") == 0) {}
  ~Converter() {
    if (cd_ != reinterpret_cast<iconv_t>(-1)) iconv_close(cd_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  // Converts in (of inUnit-byte units) into out, replacing every unmappable or
  // malformed input unit by `replacement` (bytes already in the target encoding).
  std::string Run(const char* in, size_t inBytes, size_t inUnit, std::string_view replacement) {
    std::string out;
    if (cd_ == reinterpret_cast<iconv_t>(-1)) return out;
    // The converter is reused across calls, so any shift state left by the last call is cleared
    // first.
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    // This is a starting size; E2BIG doubles it and the loop resumes where iconv stopped.
    out.resize(inBytes * 2 + 16);
    char* src = const_cast<char*>(in);
    size_t srcLeft = inBytes;
    size_t used = 0;
    while (srcLeft > 0) {
      char* dst = out.data() + used;
      size_t dstLeft = out.size() - used;
      size_t rc = iconv(cd_, &src, &srcLeft, &dst, &dstLeft);
      used = out.size() - dstLeft;
      if (rc != static_cast<size_t>(-1)) break;
      if (errno == E2BIG) {
        out.resize(out.size() * 2);
        continue;
      }
      // EILSEQ: skip one unit; EINVAL: an incomplete sequence at the end.
      if (out.size() - used < replacement.size()) out.resize(out.size() * 2);
      std::memcpy(out.data() + used, replacement.data(), replacement.size());
      used += replacement.size();
      // An incomplete sequence at the end gets one replacement and ends the conversion.
      if (errno == EINVAL) break;
      size_t skip = inUnit;
      if (inUnit == 1 && utf8Input_) {
        // Skip the whole unmappable UTF-8 character, not just its first byte.
        unsigned char lead = static_cast<unsigned char>(src[0]);
        // For example, 0xE4 announces 3 bytes, but if the next byte is not 10xxxxxx the skip
        // shrinks to 1, so a valid following character is still converted.
        skip = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        for (size_t k = 1; k < skip && k < srcLeft; ++k) {
          if ((static_cast<unsigned char>(src[k]) & 0xC0) != 0x80) {
            skip = k;
            break;
          }
        }
      } else if (inUnit == 2 && srcLeft >= 2) {
        // A UTF-16 high surrogate with its low half is skipped as one character.
        unsigned unit = static_cast<unsigned char>(src[0]) | (static_cast<unsigned char>(src[1]) << 8);
        if (unit >= 0xD800 && unit <= 0xDBFF && srcLeft >= 4) {
          unsigned next = static_cast<unsigned char>(src[2]) | (static_cast<unsigned char>(src[3]) << 8);
          if (next >= 0xDC00 && next <= 0xDFFF) skip = 4;
        }
      }
      if (skip > srcLeft) skip = srcLeft;
      src += skip;
      srcLeft -= skip;
      // The state is reset after the skip so that nothing left from the failed sequence carries
      // over.
      iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    }
    // Flush any shift state.
    char* dst = out.data() + used;
    size_t dstLeft = out.size() - used;
    // Passing a null source lets iconv write any closing shift sequence.
    iconv(cd_, nullptr, nullptr, &dst, &dstLeft);
    used = out.size() - dstLeft;
    out.resize(used);
    return out;
  }

 private:
  iconv_t cd_;
  bool utf8Input_;
};

constexpr const char* kGbk = "CP936";
constexpr const char* kUtf16 = "UTF-16LE";
constexpr const char* kUtf8 = "UTF-8";

std::u16string FromUtf16Bytes(const std::string& bytes) {
  // An odd trailing byte cannot form a unit and is dropped.
  std::u16string out(bytes.size() / 2, u'\0');
  for (size_t i = 0; i < out.size(); ++i) {
    out[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                   (static_cast<unsigned char>(bytes[2 * i + 1]) << 8));
  }
  return out;
}

std::string ToUtf16Bytes(std::u16string_view text) {
  std::string bytes(text.size() * 2, '\0');
  for (size_t i = 0; i < text.size(); ++i) {
    bytes[2 * i] = static_cast<char>(text[i] & 0xFF);
    bytes[2 * i + 1] = static_cast<char>(text[i] >> 8);
  }
  return bytes;
}

const std::string_view kQuestion8 = "?";
// The replacement must already be in the target encoding: in UTF-16LE, "?" takes two bytes.
const std::string_view kQuestion16("?\0", 2);

}  // namespace

std::u16string GbkToUtf16(std::string_view gbk) {
  thread_local Converter c(kUtf16, kGbk);
  return FromUtf16Bytes(c.Run(gbk.data(), gbk.size(), 1, kQuestion16));
}

std::string Utf16ToGbk(std::u16string_view utf16) {
  thread_local Converter c(kGbk, kUtf16);
  std::string bytes = ToUtf16Bytes(utf16);
  return c.Run(bytes.data(), bytes.size(), 2, kQuestion8);
}

std::string GbkToUtf8(std::string_view gbk) {
  thread_local Converter c(kUtf8, kGbk);
  return c.Run(gbk.data(), gbk.size(), 1, kQuestion8);
}

std::string Utf8ToGbk(std::string_view utf8) {
  thread_local Converter c(kGbk, kUtf8);
  return c.Run(utf8.data(), utf8.size(), 1, kQuestion8);
}

std::u16string Utf8ToUtf16(std::string_view utf8) {
  thread_local Converter c(kUtf16, kUtf8);
  return FromUtf16Bytes(c.Run(utf8.data(), utf8.size(), 1, kQuestion16));
}

std::string Utf16ToUtf8(std::u16string_view utf16) {
  thread_local Converter c(kUtf8, kUtf16);
  std::string bytes = ToUtf16Bytes(utf16);
  return c.Run(bytes.data(), bytes.size(), 2, kQuestion8);
}

size_t GbkPrefixLength(std::string_view gbk, size_t maxBytes) {
  size_t i = 0;
  const size_t limit = maxBytes < gbk.size() ? maxBytes : gbk.size();
  while (i < limit) {
    size_t step = IsGbkLeadByte(static_cast<unsigned char>(gbk[i])) ? 2 : 1;
    // With maxBytes 3 and a lead byte at index 2, the loop stops at 2 rather than keep half a
    // character.
    if (i + step > limit) break;
    i += step;
  }
  return i;
}

}  // namespace platform::text
