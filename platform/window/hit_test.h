// Hit testing of the frameless main window: which part of the window a point
// is (resize borders, the draggable caption rectangle, the size grip, or the
// client area). The layout is set from script on the game thread and read by
// the window's thread during every test, so its words are atomic.
#pragma once
#include <SDL2/SDL_video.h>

#include <atomic>
#include <cstdint>

namespace platform::window {

// The answers of the Windows hit test that the window uses.
enum HitArea : int32_t {
  kHitClient = 1,
  kHitCaption = 2,
  kHitLeft = 10,
  kHitRight = 11,
  kHitTop = 12,
  kHitTopLeft = 13,
  kHitTopRight = 14,
  kHitBottom = 15,
  kHitBottomLeft = 16,
  kHitBottomRight = 17,
};

struct HitTestValues {
  bool resizable = true;
  // Caption rectangle (left, top, width, height); zero width or height: none.
  // A width or height below zero reaches to that many pixels before the
  // right or bottom edge.
  int32_t captionLeft = 0;
  int32_t captionTop = 0;
  int32_t captionWidth = 0;
  int32_t captionHeight = 0;
  // Size grip in the bottom-right corner; zero: none.
  int32_t gripWidth = 0;
  int32_t gripHeight = 0;
};

// The point (x, y) in client coordinates of a client area width x height.
HitArea HitTest(const HitTestValues& values, int32_t x, int32_t y, int32_t width, int32_t height);

SDL_HitTestResult ToSdlHitTest(HitArea area);

class HitTestLayout {
 public:
  HitTestValues Values() const;
  void SetResizable(bool resizable);
  void SetCaptionRect(int32_t left, int32_t top, int32_t width, int32_t height);
  void SetGripSize(int32_t width, int32_t height);

 private:
  std::atomic<bool> resizable_{true};
  std::atomic<int32_t> caption_[4] = {};
  std::atomic<int32_t> grip_[2] = {};
};

}  // namespace platform::window
