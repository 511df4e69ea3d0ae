/*
 * Wraps zlib raw deflate streams for three jobs: inflating output of unknown size into a
 * FileBuffer under a byte cap, inflating into a caller's buffer that must be filled exactly, and
 * deflating bytes into a growing vector. Both inflaters use Inflater, which owns the z_stream,
 * ends it on scope exit and hands over input in pieces. Every function returns S_OK, E_FAIL or
 * E_OUTOFMEMORY.
 */
#include "engine/package/raw_deflate.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <new>

namespace VL3D {
namespace {

// Negative window bits select a raw stream with a 15-bit window and no zlib header or checksum.
constexpr int kRawWindowBits = -15;
constexpr size_t kChunk = 16384;
// zlib counts in 32-bit words; longer inputs are fed in pieces.
constexpr size_t kMaxPiece = size_t{1} << 30;

class Inflater {
 public:
  // A failed init is kept in ok_ for callers to report as E_OUTOFMEMORY, and the destructor ends
  // only a stream that was initialised.
  Inflater() { ok_ = inflateInit2(&stream_, kRawWindowBits) == Z_OK; }
  ~Inflater() {
    if (ok_) inflateEnd(&stream_);
  }
  bool ok() const { return ok_; }
  z_stream& stream() { return stream_; }

  // Tops up the input from [data, data + length) when zlib has used it up.
  void Feed(const uint8_t*& data, size_t& length) {
    // Refilling only once avail_in is zero keeps input zlib has not consumed; capping at kMaxPiece
    // keeps the uInt cast exact.
    if (stream_.avail_in != 0 || length == 0) return;
    size_t piece = std::min(length, kMaxPiece);
    stream_.next_in = const_cast<Bytef*>(data);
    stream_.avail_in = static_cast<uInt>(piece);
    data += piece;
    length -= piece;
  }

 private:
  z_stream stream_{};
  bool ok_ = false;
};

}  // namespace

HRESULT InflateRaw(const void* data, size_t length, size_t maxOutput, FileBuffer& out) {
  out.Reset();
  if (data == nullptr || length == 0) return E_FAIL;
  Inflater inflater;
  if (!inflater.ok()) return E_OUTOFMEMORY;
  z_stream& s = inflater.stream();
  const uint8_t* in = static_cast<const uint8_t*>(data);
  size_t inLeft = length;
  std::vector<char> collected;
  size_t used = 0;
  int ret = Z_OK;
  while (ret != Z_STREAM_END) {
    inflater.Feed(in, inLeft);
    if (used == collected.size()) {
      // One byte beyond the cap tells a stream that is too long.
      if (used > maxOutput) return E_FAIL;
      try {
        // With maxOutput 20000 the buffer grows to 16384 and then to 20001, never beyond the cap
        // plus one byte.
        collected.resize(std::min(used + kChunk, maxOutput + 1));
      } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
      }
    }
    s.next_out = reinterpret_cast<Bytef*>(collected.data() + used);
    s.avail_out = static_cast<uInt>(collected.size() - used);
    ret = inflate(&s, Z_NO_FLUSH);
    // The amount written is the buffer size less what zlib left unfilled.
    used = collected.size() - s.avail_out;
    if (ret == Z_MEM_ERROR) return E_OUTOFMEMORY;
    if (ret != Z_OK && ret != Z_STREAM_END) return E_FAIL;
  }
  // A stream that ends exactly in the extra byte past the cap also fails here.
  if (used > maxOutput) return E_FAIL;
  if (!out.Allocate(used)) return E_OUTOFMEMORY;
  if (used > 0) std::memcpy(out.data(), collected.data(), used);
  return S_OK;
}

HRESULT InflateRawExact(const void* data, size_t length, void* out, size_t outLength) {
  if (data == nullptr || length == 0 || (out == nullptr && outLength > 0)) return E_FAIL;
  // avail_out is a 32-bit count set once from outLength, so larger buffers cannot be described to
  // zlib.
  if (outLength > UINT32_MAX) return E_FAIL;
  Inflater inflater;
  if (!inflater.ok()) return E_OUTOFMEMORY;
  z_stream& s = inflater.stream();
  const uint8_t* in = static_cast<const uint8_t*>(data);
  size_t inLeft = length;
  s.next_out = static_cast<Bytef*>(out);
  s.avail_out = static_cast<uInt>(outLength);
  // Once the output is full, one spare byte shows whether the stream wants more.
  Bytef spare = 0;
  bool onSpare = false;
  for (;;) {
    inflater.Feed(in, inLeft);
    if (s.avail_out == 0 && !onSpare) {
      s.next_out = &spare;
      s.avail_out = 1;
      onSpare = true;
    }
    int ret = inflate(&s, Z_NO_FLUSH);
    // zlib wrote into the spare byte, so the stream runs longer than outLength.
    if (onSpare && s.avail_out == 0) return E_FAIL;
    if (ret == Z_STREAM_END) break;
    if (ret == Z_MEM_ERROR) return E_OUTOFMEMORY;
    if (ret != Z_OK) return E_FAIL;
  }
  // A stream that ends before filling the buffer leaves total_out short and fails here.
  return s.total_out == outLength ? S_OK : E_FAIL;
}

HRESULT DeflateRaw(const void* data, size_t length, std::vector<uint8_t>& out) {
  out.clear();
  if (data == nullptr && length > 0) return E_FAIL;
  z_stream s{};
  if (deflateInit2(&s, Z_DEFAULT_COMPRESSION, Z_DEFLATED, kRawWindowBits, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
    return E_OUTOFMEMORY;
  }
  const uint8_t* in = static_cast<const uint8_t*>(data);
  size_t inLeft = length;
  size_t used = 0;
  int ret = Z_OK;
  HRESULT result = S_OK;
  try {
    // The first size is the bound for the first piece plus one chunk, so most inputs finish
    // without regrowing.
    out.resize(deflateBound(&s, static_cast<uLong>(std::min(length, kMaxPiece))) + kChunk);
    while (ret != Z_STREAM_END) {
      if (s.avail_in == 0 && inLeft > 0) {
        size_t piece = std::min(inLeft, kMaxPiece);
        s.next_in = const_cast<Bytef*>(in);
        s.avail_in = static_cast<uInt>(piece);
        in += piece;
        inLeft -= piece;
      }
      if (used == out.size()) out.resize(out.size() + out.size() / 2 + kChunk);
      s.next_out = out.data() + used;
      s.avail_out = static_cast<uInt>(std::min(out.size() - used, kMaxPiece));
      // Z_FINISH is asked for only once all input has been handed to zlib; Z_BUF_ERROR means no
      // progress and is tolerated because the next pass grows the buffer.
      ret = deflate(&s, inLeft == 0 ? Z_FINISH : Z_NO_FLUSH);
      used = static_cast<size_t>(s.next_out - out.data());
      if (ret != Z_OK && ret != Z_STREAM_END && ret != Z_BUF_ERROR) {
        result = E_FAIL;
        break;
      }
    }
  } catch (const std::bad_alloc&) {
    result = E_OUTOFMEMORY;
  }
  // The stream is ended on success, failure and out-of-memory alike, and on failure out is left
  // empty.
  deflateEnd(&s);
  if (result != S_OK) {
    out.clear();
    return result;
  }
  out.resize(used);
  return S_OK;
}

}  // namespace VL3D
