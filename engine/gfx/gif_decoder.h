// Animated GIF pictures decoded into whole frames: each frame is a canvas of
// the logical screen's size in 0xAARRGGBB pixels (the layout of A8R8G8B8),
// made from the frame before it by the disposal in force, with the image
// painted on it. Pure: bytes in, frames out; every read is bounded by the
// data.
//
// Decoding fails (the picture is refused) for data that does not begin
// "GIF87a" or "GIF89a", a global colour table cut short, nothing after the
// header, or a picture beyond the limits below. Anything that goes wrong
// later (a trailer, an unknown block, data cut short, a broken code chain)
// ends the decoding with the frames made so far, which may be none.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/core/result.h"

namespace VL3D {

// Delay of a frame without one (or with 0), in hundredths of a second.
inline constexpr uint32_t kGifDefaultDelay = 10;

struct GifFrame {
  uint32_t width = 0;
  uint32_t height = 0;
  // Hundredths of a second; never 0.
  uint32_t delay = kGifDefaultDelay;
  std::vector<uint32_t> pixels;
};

struct GifLimits {
  // The largest logical screen edge.
  uint32_t maxEdge = 4096;
  // All frames' pixels together, in bytes.
  uint64_t maxDecodedBytes = uint64_t{256} << 20;
};

// The logical screen size from the header (u16 at bytes 6 and 8); false for
// data shorter than 13 bytes or without the signature.
bool ReadGifScreenSize(const unsigned char* data, size_t size, uint32_t& width, uint32_t& height);

// E_FAIL when the picture is refused (frames is then empty); S_OK otherwise.
HRESULT DecodeGif(const unsigned char* data, size_t size, std::vector<GifFrame>& frames,
                  const GifLimits& limits = {});

}  // namespace VL3D
