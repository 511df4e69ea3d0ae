#include "engine/package/whole_inflate.h"

#include <libdeflate.h>

#include <cstdint>
#include <memory>

namespace VL3D {
namespace {

struct DecompressorFree {
  void operator()(libdeflate_decompressor* d) const { libdeflate_free_decompressor(d); }
};

// One inflater per thread, made on first use: members are read from several
// threads at once.
libdeflate_decompressor* ThreadDecompressor() {
  thread_local std::unique_ptr<libdeflate_decompressor, DecompressorFree> decompressor(
      libdeflate_alloc_decompressor());
  return decompressor.get();
}

}  // namespace

HRESULT InflateWhole(const void* data, size_t length, void* out, size_t outLength) {
  if (data == nullptr || length == 0 || (out == nullptr && outLength > 0)) return E_FAIL;
  if (outLength > UINT32_MAX) return E_FAIL;
  libdeflate_decompressor* decompressor = ThreadDecompressor();
  if (decompressor == nullptr) return E_OUTOFMEMORY;
  // Without an actual-size out parameter libdeflate succeeds only when the
  // stream fills the buffer exactly.
  const libdeflate_result result =
      libdeflate_deflate_decompress(decompressor, data, length, out, outLength, nullptr);
  return result == LIBDEFLATE_SUCCESS ? S_OK : E_FAIL;
}

}  // namespace VL3D
