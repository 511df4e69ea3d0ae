/*
 * Decides which part of the frameless window a client point is in, then maps that answer to SDL's
 * hit-test result. Priority runs from resize borders (only when resizable), to the caption
 * rectangle, to the size grip (only when resizable), and finally to the client area. HitTestLayout
 * holds the script-set rectangle and grip as separate atomics, and Values copies them into a plain
 * HitTestValues for a single test.
 */
#include "platform/window/hit_test.h"

namespace platform::window {

namespace {

HitArea ResizeBorder(int32_t x, int32_t y, int32_t width, int32_t height) {
  // Edge strips are 2 px on the left, 1 px on the right, 3 px at the top and 2 px at the bottom,
  // and corners reach 4 or 5 px along each edge. For example, in an 800 x 600 area, x 799 and y
  // 597 is bottom-right, and x 0 and y 3 is top-left.
  if (x < 2) {
    if (y < 5) return kHitTopLeft;
    if (y >= height - 4) return kHitBottomLeft;
    return kHitLeft;
  }
  if (x >= width - 1) {
    if (y < 5) return kHitTopRight;
    if (y < height - 4) return kHitRight;
    return kHitBottomRight;
  }
  if (y < 3) {
    if (x < 5) return kHitTopLeft;
    if (x >= width - 4) return kHitTopRight;
    return kHitTop;
  }
  if (y >= height - 2) {
    if (x < 5) return kHitBottomLeft;
    if (x >= width - 4) return kHitBottomRight;
    return kHitBottom;
  }
  return kHitClient;
}

bool InCaption(const HitTestValues& v, int32_t x, int32_t y, int32_t width, int32_t height) {
  if (v.captionWidth == 0 || v.captionHeight == 0) return false;
  if (x < v.captionLeft || y < v.captionTop) return false;
  // A negative extent is measured back from the far edge. For example, a left of 10 and a width of
  // -10 in an 800 px area gives x from 10 up to 789.
  const int64_t right =
      v.captionWidth > 0 ? int64_t{v.captionLeft} + v.captionWidth : int64_t{width} + v.captionWidth;
  const int64_t bottom =
      v.captionHeight > 0 ? int64_t{v.captionTop} + v.captionHeight : int64_t{height} + v.captionHeight;
  return x < right && y < bottom;
}

// The grip's size comes from script: 64-bit edges, so no value overflows.
bool InGrip(const HitTestValues& v, int32_t x, int32_t y, int32_t width, int32_t height) {
  if (v.gripWidth == 0 || v.gripHeight == 0) return false;
  // For example, a 16 x 16 grip in an 800 x 600 area covers x from 784 and y from 584 to the
  // edges.
  return x >= int64_t{width} - v.gripWidth && y >= int64_t{height} - v.gripHeight;
}

}  // namespace

HitArea HitTest(const HitTestValues& values, int32_t x, int32_t y, int32_t width, int32_t height) {
  // Borders are tested first, so they win over a caption or grip that overlaps them.
  if (values.resizable) {
    const HitArea border = ResizeBorder(x, y, width, height);
    if (border != kHitClient) return border;
  }
  if (InCaption(values, x, y, width, height)) return kHitCaption;
  if (values.resizable && InGrip(values, x, y, width, height)) return kHitBottomRight;
  return kHitClient;
}

SDL_HitTestResult ToSdlHitTest(HitArea area) {
  switch (area) {
    case kHitCaption:
      return SDL_HITTEST_DRAGGABLE;
    case kHitLeft:
      return SDL_HITTEST_RESIZE_LEFT;
    case kHitRight:
      return SDL_HITTEST_RESIZE_RIGHT;
    case kHitTop:
      return SDL_HITTEST_RESIZE_TOP;
    case kHitTopLeft:
      return SDL_HITTEST_RESIZE_TOPLEFT;
    case kHitTopRight:
      return SDL_HITTEST_RESIZE_TOPRIGHT;
    case kHitBottom:
      return SDL_HITTEST_RESIZE_BOTTOM;
    case kHitBottomLeft:
      return SDL_HITTEST_RESIZE_BOTTOMLEFT;
    case kHitBottomRight:
      return SDL_HITTEST_RESIZE_BOTTOMRIGHT;
    // kHitClient, and any value not listed, is left to the window as an ordinary point.
    default:
      return SDL_HITTEST_NORMAL;
  }
}

HitTestValues HitTestLayout::Values() const {
  HitTestValues v;
  v.resizable = resizable_.load(std::memory_order_acquire);
  // Each word is loaded on its own, so a test that runs while SetCaptionRect is running can see
  // some fields old and some new.
  v.captionLeft = caption_[0].load(std::memory_order_acquire);
  v.captionTop = caption_[1].load(std::memory_order_acquire);
  v.captionWidth = caption_[2].load(std::memory_order_acquire);
  v.captionHeight = caption_[3].load(std::memory_order_acquire);
  v.gripWidth = grip_[0].load(std::memory_order_acquire);
  v.gripHeight = grip_[1].load(std::memory_order_acquire);
  return v;
}

void HitTestLayout::SetResizable(bool resizable) {
  resizable_.store(resizable, std::memory_order_release);
}

void HitTestLayout::SetCaptionRect(int32_t left, int32_t top, int32_t width, int32_t height) {
  caption_[0].store(left, std::memory_order_release);
  caption_[1].store(top, std::memory_order_release);
  caption_[2].store(width, std::memory_order_release);
  caption_[3].store(height, std::memory_order_release);
}

void HitTestLayout::SetGripSize(int32_t width, int32_t height) {
  grip_[0].store(width, std::memory_order_release);
  grip_[1].store(height, std::memory_order_release);
}

}  // namespace platform::window
