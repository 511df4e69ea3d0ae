// GIF pictures: decode the bytes; every frame made is a whole canvas of the
// logical screen with a delay, and the frame picked at any time is one of them.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/gfx/gif_decoder.h"
#include "engine/gfx/gif_frame_timing.h"

namespace {

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<VL3D::GifFrame> frames;
  const VL3D::GifLimits limits;
  VL3D::GifBound bound = VL3D::GifBound::kNone;
  const HRESULT hr = VL3D::DecodeGif(data, size, frames, limits, &bound);
  Check(hr == S_OK || (hr == E_FAIL && frames.empty()));
  Check(frames.size() <= limits.maxFrames);
  Check(bound != VL3D::GifBound::kEdge || hr == E_FAIL);
  uint32_t width = 0;
  uint32_t height = 0;
  std::vector<uint32_t> delays;
  uint64_t total = 0;
  if (!frames.empty()) Check(VL3D::ReadGifScreenSize(data, size, width, height));
  for (const VL3D::GifFrame& frame : frames) {
    Check(frame.width == width && frame.height == height);
    Check(frame.pixels.size() == size_t{width} * height);
    Check(frame.delay > 0);
    total += frame.pixels.size() * 4;
    delays.push_back(frame.delay);
  }
  Check(total <= limits.maxDecodedBytes);
  for (double t : {0.0, 0.37, 12.5, -1.0}) {
    const int32_t index = VL3D::GifFrameIndexAt(delays, t);
    Check(frames.empty() ? index == -1 : (index >= 0 && size_t(index) < frames.size()));
  }
  return 0;
}
