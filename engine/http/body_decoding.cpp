#include "engine/http/body_decoding.h"

#include <zlib.h>

#include <algorithm>
#include <limits>

#include "platform/fs/path_resolver.h"

namespace VL3D::HTTP {
namespace {

constexpr int kGzipWindowBits = 16 + MAX_WBITS;
constexpr int kZlibWindowBits = MAX_WBITS;
constexpr int kRawWindowBits = -MAX_WBITS;
constexpr size_t kOutputStep = 64 * 1024;

// Inflates one stream from the front of input and appends it to out.
// consumed receives the input bytes the stream used. True only when the
// stream ended properly (and, for gzip, its trailer checked out).
bool InflateStream(std::string_view input, int windowBits, size_t maxBytes, std::string& out,
                   size_t& consumed) {
  z_stream stream{};
  if (inflateInit2(&stream, windowBits) != Z_OK) return false;
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.data()));
  bool ended = false;
  size_t remaining = input.size();
  int status = Z_OK;
  while (status == Z_OK) {
    if (stream.avail_in == 0) {
      const uInt feed = static_cast<uInt>(std::min<size_t>(remaining, std::numeric_limits<uInt>::max()));
      stream.avail_in = feed;
      remaining -= feed;
    }
    const size_t room = std::min(kOutputStep, maxBytes - out.size());
    if (room == 0) break;  // would grow past the limit
    const size_t before = out.size();
    out.resize(before + room);
    stream.next_out = reinterpret_cast<Bytef*>(out.data() + before);
    stream.avail_out = static_cast<uInt>(room);
    status = inflate(&stream, Z_NO_FLUSH);
    out.resize(before + room - stream.avail_out);
    if (status == Z_STREAM_END) ended = true;
    if (status == Z_BUF_ERROR && stream.avail_in == 0 && remaining == 0) break;  // input ran out
    if (status == Z_BUF_ERROR) status = Z_OK;  // no progress this round; more room or input follows
  }
  consumed = input.size() - remaining - stream.avail_in;
  inflateEnd(&stream);
  return ended;
}

bool InflateGzip(std::string_view input, size_t maxBytes, std::string& out) {
  // A gzip body may hold several members one after the other.
  while (!input.empty()) {
    size_t consumed = 0;
    if (!InflateStream(input, kGzipWindowBits, maxBytes, out, consumed)) return false;
    input.remove_prefix(consumed);
    if (input.size() < 2 || static_cast<unsigned char>(input[0]) != 0x1f ||
        static_cast<unsigned char>(input[1]) != 0x8b) {
      break;  // trailing bytes that start no member are ignored, as gzip does
    }
  }
  return true;
}

bool InflateDeflate(std::string_view input, size_t maxBytes, std::string& out) {
  size_t consumed = 0;
  if (InflateStream(input, kZlibWindowBits, maxBytes, out, consumed)) return true;
  out.clear();
  return InflateStream(input, kRawWindowBits, maxBytes, out, consumed);
}

}  // namespace

ContentCoding ClassifyContentEncoding(std::string_view headerValue) {
  if (platform::fs::EqualsIgnoringAsciiCase(headerValue, "gzip")) return ContentCoding::kGzip;
  if (platform::fs::EqualsIgnoringAsciiCase(headerValue, "deflate")) return ContentCoding::kDeflate;
  return ContentCoding::kIdentity;
}

HRESULT DecodeBody(ContentCoding coding, std::string& body, size_t maxBytes) {
  if (coding == ContentCoding::kIdentity || body.empty()) return S_OK;
  std::string decoded;
  const bool ok = coding == ContentCoding::kGzip ? InflateGzip(body, maxBytes, decoded)
                                                 : InflateDeflate(body, maxBytes, decoded);
  if (!ok) return E_FAIL;
  body = std::move(decoded);
  return S_OK;
}

}  // namespace VL3D::HTTP
