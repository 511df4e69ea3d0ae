// Which frame of an animation shows at a time: the time is taken modulo the
// total of the delays (in hundredths of a second), and the first frame whose
// running sum of delays exceeds it is the one.
#pragma once
#include <cstdint>
#include <span>

namespace VL3D {

// -1 without frames; the first frame when the total is 0 or no frame is
// found. Negative or non-finite times count as 0.
int32_t GifFrameIndexAt(std::span<const uint32_t> delays, double seconds);

}  // namespace VL3D
