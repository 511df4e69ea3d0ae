// When finished HTTP requests and image jobs are handed to their script
// callbacks: in the first frame in which more than 0.1 s of frame time has
// gathered since the last delivery. The sum is kept in f32 like the frame
// time, so a steady 0.05 s frame delivers on every third frame (two frames
// make exactly 0.1f, which is not more than 0.1f).
#pragma once
#include <cmath>

namespace VL3D {

class DeliveryCadence {
 public:
  // Adds one frame's time; true when this frame delivers.
  bool Advance(float dt) {
    accumulated_ += dt;
    // A bad frame time must not stop deliveries for good.
    if (!std::isfinite(accumulated_)) accumulated_ = 0.0f;
    if (accumulated_ > 0.1f) {
      accumulated_ = 0.0f;
      return true;
    }
    return false;
  }

  void Reset() { accumulated_ = 0.0f; }
  float Accumulated() const { return accumulated_; }

 private:
  float accumulated_ = 0.0f;
};

}  // namespace VL3D
