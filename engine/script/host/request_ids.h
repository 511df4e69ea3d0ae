// Ids of HTTP and image requests: each counter starts at 0 and is raised by
// every request; one that reaches 0x8fffffff starts again at 1, so ids run
// from 1 to 0x8ffffffe.
#pragma once
#include <cstdint>

namespace VL3D {

inline constexpr uint32_t kRequestIdWrap = 0x8fffffff;

inline uint32_t NextRequestId(uint32_t& counter) {
  ++counter;
  if (counter >= kRequestIdWrap || counter == 0) counter = 1;
  return counter;
}

}  // namespace VL3D
