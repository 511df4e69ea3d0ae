// A web page of 400 x 300 pixels drawn off screen by WebKitGTK on the GTK
// thread. Any thread may ask it to load a page, send mouse input or copy
// the last picture of the page; the work itself happens on the GTK thread.
// Only http, https and about:blank pages load, also when a page itself
// navigates; pop-up windows never open. The page's view and the web
// engine's processes behind it start with the first page asked for (a blank
// page needs none) and end with Destroy.
#pragma once
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/web/page_view.h"

namespace platform::web {

class OffscreenWebView final : public IPageView, public std::enable_shared_from_this<OffscreenWebView> {
 public:
  // Starts the GTK thread when it does not run yet; null without a display.
  static std::shared_ptr<OffscreenWebView> Create();

  // Loads `uri` (UTF-8); false for a scheme other than http or https (and
  // the blank page).
  bool Load(const std::string& uri) override;
  // Mouse input at page pixels, clamped to the page.
  void SendMouse(MouseAction action, int x, int y) override;
  // Copies the latest picture (kWidth x kHeight 0xFFRRGGBB pixels) into
  // out; the number of pictures drawn so far, 0 when there is none yet (out
  // is then left alone).
  uint64_t CopyPicture(uint32_t* out) const override;
  // Lets the page, the view and its web processes go, waiting at most
  // timeoutMs; true when that finished in time. Nothing runs afterwards.
  bool Destroy(int timeoutMs) override;

  // Whether a URI may be loaded.
  static bool IsAllowedUri(const std::string& uri);

  struct Widgets;  // GTK thread only

 private:
  OffscreenWebView();
  void Build();        // GTK thread
  void TearDown();     // GTK thread
  void DrawPicture();  // GTK thread, when the page changed

  std::unique_ptr<Widgets> widgets_;
  mutable std::mutex pictureMutex_;
  std::vector<uint32_t> picture_;
  uint64_t pictures_ = 0;

  friend struct ViewCallbacks;
};

}  // namespace platform::web
