/*
 * Maps a playback time to a frame by cycling through the frames' delays.
 */
#include "engine/gfx/gif_frame_timing.h"

#include <cmath>

namespace VL3D {

int32_t GifFrameIndexAt(std::span<const uint32_t> delays, double seconds) {
  if (delays.empty()) return -1;
  uint64_t total = 0;
  for (uint32_t delay : delays) total += delay;
  if (total == 0) return 0;
  const double cycle = static_cast<double>(total) / 100.0;
  const double into = std::isfinite(seconds) && seconds > 0.0 ? std::fmod(seconds, cycle) : 0.0;
  // Example: delays {10, 20} at 0.45 s give a total of 30 and a cycle of 0.3 s, so p is about 15;
  // the sums run 10, then 30, so frame 1 shows.
  const uint64_t p = static_cast<uint64_t>(into * 100.0) % total;
  uint64_t sum = 0;
  for (size_t i = 0; i < delays.size(); ++i) {
    sum += delays[i];
    if (sum > p) return static_cast<int32_t>(i);
  }
  return 0;
}

}  // namespace VL3D
