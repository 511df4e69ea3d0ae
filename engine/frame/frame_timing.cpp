/*
 * Turns raw counter ticks into timing values. Start fixes the frequency and sets every origin to
 * one counter. Each Advance derives frame time, total time and a windowed frame rate from the
 * ticks since those origins. A frequency of zero or less makes every duration 0.
 */
#include "engine/frame/frame_timing.h"

namespace VL3D::Game {
namespace {

constexpr double kFpsWindowSeconds = 0.6;

}  // namespace

void FrameTiming::Start(int64_t counter, int64_t counterFrequency) {
  frequency = counterFrequency;
  startCounter = lastCounter = fpsWindowStart = counter;
  framesInWindow = 0;
  fps = frameTime = totalTime = 0.0f;
}

uint32_t FrameTiming::Advance(int64_t counter) {
  if (counter < lastCounter) counter = lastCounter;
  const auto seconds = [this](int64_t ticks) {
    return frequency > 0 ? static_cast<double>(ticks) / static_cast<double>(frequency) : 0.0;
  };

  const double windowSeconds = seconds(counter - fpsWindowStart);
  if (windowSeconds < kFpsWindowSeconds) {
    ++framesInWindow;
  } else {
    // For example, 40 frames over a 0.625 s window give 64 fps. The frame that closes the window
    // also opens the next one, so the count restarts at 1.
    fps = static_cast<float>(framesInWindow / windowSeconds);
    fpsWindowStart = counter;
    framesInWindow = 1;
  }

  const int64_t difference = counter - lastCounter;
  frameTime = static_cast<float>(seconds(difference));
  totalTime = static_cast<float>(seconds(counter - startCounter));
  lastCounter = counter;
  return static_cast<uint32_t>(difference & 0xFFFFFFFF);
}

double FrameTiming::SecondsSinceFrameStart(int64_t counter) const {
  if (frequency <= 0 || counter <= lastCounter) return 0.0;
  return static_cast<double>(counter - lastCounter) / static_cast<double>(frequency);
}

}  // namespace VL3D::Game
