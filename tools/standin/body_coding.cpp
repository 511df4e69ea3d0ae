/*
 * Makes compressed response bodies with zlib. Compress runs one deflate pass whose windowBits
 * choose zlib or raw framing; DeflateBytes picks between them, and GzipBytes wraps raw deflate
 * data in a hand-built gzip header and CRC-32 and length trailer.
 */
#include "tools/standin/body_coding.h"

#include <zlib.h>

#include <cstdint>

namespace standin {
namespace {

std::string Compress(std::string_view data, int windowBits) {
  z_stream stream{};
  deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY);
  // deflateBound gives the worst case for these settings, so one Z_FINISH call completes the
  // stream; the 16 bytes are extra slack.
  std::string out(deflateBound(&stream, static_cast<uLong>(data.size())) + 16, '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  stream.avail_in = static_cast<uInt>(data.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  deflate(&stream, Z_FINISH);
  out.resize(stream.total_out);
  deflateEnd(&stream);
  return out;
}

void AppendLe32(std::string& out, uint32_t value) {
  for (int i = 0; i < 4; ++i) out += static_cast<char>((value >> (8 * i)) & 0xff);
}

}  // namespace

std::string GzipBytes(std::string_view data, std::string_view fileName) {
  constexpr char kFlagName = 0x08;
  // The 10-byte header: magic 1f 8b, method 8, only the FNAME flag when named, zero modification
  // time, extra flags 0 and OS 3.
  std::string out = {'\x1f', '\x8b', '\x08', fileName.empty() ? '\0' : kFlagName, 0, 0, 0, 0, 0, '\x03'};
  if (!fileName.empty()) {
    out += fileName;
    out += '\0';
  }
  out += Compress(data, -MAX_WBITS);
  const uLong crc = crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(data.data()),
                          static_cast<uInt>(data.size()));
  AppendLe32(out, static_cast<uint32_t>(crc));
  // ISIZE is the input length modulo 2^32, which the cast gives.
  AppendLe32(out, static_cast<uint32_t>(data.size()));
  return out;
}

std::string DeflateBytes(std::string_view data, bool zlibWrapped) {
  return Compress(data, zlibWrapped ? MAX_WBITS : -MAX_WBITS);
}

}  // namespace standin
