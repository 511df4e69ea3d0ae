// Frame time, total time and frames per second from a performance counter.
// Frames are counted in windows of 0.6 s; the rate is measured when a window
// ends, so it stays 0 until 0.6 s have passed.
#pragma once
#include <cstdint>

namespace VL3D::Game {

struct FrameTiming {
  int64_t frequency = 0;
  int64_t startCounter = 0;
  int64_t lastCounter = 0;
  int64_t fpsWindowStart = 0;
  int32_t framesInWindow = 0;
  float fps = 0.0f;
  float frameTime = 0.0f;
  float totalTime = 0.0f;

  void Start(int64_t counter, int64_t counterFrequency);
  // One frame at `counter`; returns the low 32 bits of the counter difference
  // since the last frame (the frame's random seed). A counter that went back
  // (or could not be read) gives frame time 0.
  uint32_t Advance(int64_t counter);
  // Seconds from the current frame's start (its Advance) to `counter`; 0 for
  // a counter before it.
  double SecondsSinceFrameStart(int64_t counter) const;
};

}  // namespace VL3D::Game
