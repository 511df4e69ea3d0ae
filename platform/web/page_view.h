// A web page drawn off screen, as the engine's web render sees it. The real
// one is OffscreenWebView; tests use their own.
#pragma once
#include <cstdint>
#include <string>

namespace platform::web {

enum class MouseAction { kMove, kPress, kRelease };

class IPageView {
 public:
  static constexpr int kWidth = 400;
  static constexpr int kHeight = 300;

  virtual ~IPageView() = default;
  // Any thread. False for a URI that may not load.
  virtual bool Load(const std::string& uri) = 0;
  // Any thread; coordinates are clamped to the page.
  virtual void SendMouse(MouseAction action, int x, int y) = 0;
  // Any thread: the latest picture (kWidth x kHeight 0xFFRRGGBB pixels) into
  // out; the number of pictures drawn so far, 0 when none (out untouched).
  virtual uint64_t CopyPicture(uint32_t* out) const = 0;
  // Lets the page go, waiting at most timeoutMs; true when done in time.
  virtual bool Destroy(int timeoutMs) = 0;
};

}  // namespace platform::web
