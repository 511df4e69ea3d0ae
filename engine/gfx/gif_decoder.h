// Animated GIF pictures decoded into whole frames: each frame is a canvas of
// the logical screen's size in 0xAARRGGBB pixels (the layout of A8R8G8B8),
// made from the frame before it by the disposal in force, with the image
// painted on it. Pure: bytes in, frames out; every read is bounded by the
// data.
//
// Decoding fails (the picture is refused) for data that does not begin
// "GIF87a" or "GIF89a", a global colour table cut short, nothing after the
// header, or a logical screen wider or higher than the limit below. Anything
// that stops it later (a trailer, an unknown block, data cut short, a broken
// code chain, a frame past the frame or byte limit, a canvas that cannot be
// allocated) ends the decoding with the frames made so far, which may be
// none.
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

// What one picture may take. A frame costs a canvas while decoding and a
// texture afterwards, so endless animations are cut: the byte limit holds one
// frame of the largest screen, and 1,000 frames play for 100 s at the
// default delay.
struct GifLimits {
  // The largest logical screen edge.
  uint32_t maxEdge = 4096;
  // All frames' pixels together, in bytes.
  uint64_t maxDecodedBytes = uint64_t{64} << 20;
  uint32_t maxFrames = 1000;
};

// Which limit a picture met, for the caller's report.
enum class GifBound {
  kNone,
  kEdge,    // refused: the screen is too large
  kFrames,  // cut: the frames after the limit were left out
  kBytes,   // cut: likewise
};

// The logical screen size from the header (u16 at bytes 6 and 8); false for
// data shorter than 13 bytes or without the signature.
bool ReadGifScreenSize(const unsigned char* data, size_t size, uint32_t& width, uint32_t& height);

// E_FAIL when the picture is refused (frames is then empty); S_OK otherwise.
// bound, when given, tells which limit refused or cut the picture.
HRESULT DecodeGif(const unsigned char* data, size_t size, std::vector<GifFrame>& frames,
                  const GifLimits& limits = {}, GifBound* bound = nullptr);

}  // namespace VL3D
