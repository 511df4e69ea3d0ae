/*
 * Checks DecodeBody and ClassifyContentEncoding. DecodeBody rewrites a body in place according to
 * its content coding, under an output size limit. ClassifyContentEncoding maps a Content-Encoding
 * value to one of those codings. Inputs come from standin::GzipBytes and standin::DeflateBytes, a
 * hand-built gzip header carrying every optional field, and copies with one byte flipped or cut
 * short. Each case checks the result, and checks that a failed decode leaves the body exactly as
 * it was given.
 */
#include "engine/http/body_decoding.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <string>

#include "tools/standin/body_coding.h"

namespace VL3D::HTTP {
namespace {

// Output bound of 1 MiB. Every table case decodes to far less, so only RefusesOutputAboveTheLimit
// reaches a limit.
constexpr size_t kLimit = 1 << 20;
const std::string kText =
    "<html>The quick brown fox jumps over the lazy dog, again and again and again.</html>";

// A gzip member whose header carries every optional field: extra, name, comment.
std::string GzipWithAllOptions(const std::string& data) {
  // The GzipBytes header is fixed at ten bytes, so substr(10) keeps its deflate data and
  // eight-byte trailer. The CRC and length in that trailer still match the text behind the new
  // header.
  const std::string plain = standin::GzipBytes(data);
  std::string out = {'\x1f', '\x8b', '\x08', '\x1c', 0, 0, 0, 0, 0, '\x03'};  // FEXTRA | FNAME | FCOMMENT
  // XLEN is two little-endian bytes, here 4, followed by exactly that many bytes of extra data.
  // The decoder must skip these, then the NUL-ended name, then the NUL-ended comment.
  out += std::string("\x04\x00", 2) + "abcd";                                 // XLEN 4
  out += std::string("page.html") + '\0';
  out += std::string("a comment") + '\0';
  out += plain.substr(10);
  return out;
}

// XOR with 0x5a always changes the byte. fromEnd counts from one, so 1 is the last byte. A gzip
// trailer is the CRC32 followed by the length, four bytes each. So 8 hits the CRC's first byte and
// 1 hits the length's last byte.
std::string WithByteFlipped(std::string bytes, size_t fromEnd) {
  bytes[bytes.size() - fromEnd] ^= 0x5a;
  return bytes;
}

struct DecodeCase {
  const char* name;
  ContentCoding coding;
  std::string input;
  bool ok;
  std::string output;  // when ok
};

TEST(BodyDecoding, DecodesWhatServersSendAndRefusesDamage) {
  const std::string gzip = standin::GzipBytes(kText);
  const DecodeCase cases[] = {
      {"identity", ContentCoding::kIdentity, kText, true, kText},
      {"gzip", ContentCoding::kGzip, gzip, true, kText},
      {"gzip with file name", ContentCoding::kGzip, standin::GzipBytes(kText, "index.html"), true, kText},
      {"gzip with extra and comment", ContentCoding::kGzip, GzipWithAllOptions(kText), true, kText},
      {"two gzip members", ContentCoding::kGzip, gzip + standin::GzipBytes("tail"), true, kText + "tail"},
      {"gzip of nothing", ContentCoding::kGzip, standin::GzipBytes(""), true, ""},
      {"empty body", ContentCoding::kGzip, "", true, ""},
      {"deflate zlib-wrapped", ContentCoding::kDeflate, standin::DeflateBytes(kText, true), true, kText},
      {"deflate raw", ContentCoding::kDeflate, standin::DeflateBytes(kText, false), true, kText},
      {"gzip bad crc", ContentCoding::kGzip, WithByteFlipped(gzip, 8), false, ""},
      {"gzip bad length", ContentCoding::kGzip, WithByteFlipped(gzip, 1), false, ""},
      {"gzip truncated", ContentCoding::kGzip, gzip.substr(0, gzip.size() - 5), false, ""},
      {"gzip shorter than a header", ContentCoding::kGzip, gzip.substr(0, 7), false, ""},
      {"gzip of plain text", ContentCoding::kGzip, kText, false, ""},
      {"deflate truncated", ContentCoding::kDeflate, standin::DeflateBytes(kText, false).substr(0, 10), false,
       ""},
      {"deflate of plain text", ContentCoding::kDeflate, "not compressed at all", false, ""},
  };
  for (const DecodeCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Decoded in a copy, so the failure check below can compare against the untouched input.
    std::string body = c.input;
    const HRESULT result = DecodeBody(c.coding, body, kLimit);
    EXPECT_EQ(Succeeded(result), c.ok);
    EXPECT_EQ(body, c.ok ? c.output : c.input);  // a failure leaves the body untouched
  }
}

TEST(BodyDecoding, RefusesOutputAboveTheLimit) {
  // Four MiB of zeros compresses to a small stream. Refusal must therefore come from counting
  // inflated output, not from the input size.
  const std::string zeros(4 << 20, '\0');
  std::string gzip = standin::GzipBytes(zeros);
  std::string deflate = standin::DeflateBytes(zeros, false);
  EXPECT_EQ(DecodeBody(ContentCoding::kGzip, gzip, 1 << 20), E_FAIL);
  EXPECT_EQ(DecodeBody(ContentCoding::kDeflate, deflate, 1 << 20), E_FAIL);
  // With an 8 MiB limit the same gzip decodes, and the body is replaced by the full 4 MiB of
  // zeros.
  EXPECT_EQ(DecodeBody(ContentCoding::kGzip, gzip, 8 << 20), S_OK);
  EXPECT_EQ(gzip.size(), zeros.size());
}

// Only an exact coding name counts, compared without regard to case. An empty value, an unknown
// name, or a list such as "gzip, br" falls back to identity, which keeps the body as sent.
TEST(BodyDecoding, ClassifiesEncodingsByExactNameInAnyCase) {
  EXPECT_EQ(ClassifyContentEncoding("gzip"), ContentCoding::kGzip);
  EXPECT_EQ(ClassifyContentEncoding("GZip"), ContentCoding::kGzip);
  EXPECT_EQ(ClassifyContentEncoding("DEFLATE"), ContentCoding::kDeflate);
  EXPECT_EQ(ClassifyContentEncoding(""), ContentCoding::kIdentity);
  EXPECT_EQ(ClassifyContentEncoding("br"), ContentCoding::kIdentity);
  EXPECT_EQ(ClassifyContentEncoding("gzip, br"), ContentCoding::kIdentity);
}

}  // namespace
}  // namespace VL3D::HTTP
