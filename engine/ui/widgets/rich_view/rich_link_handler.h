// Where a rich view's link clicks and late layouts go: in the program the
// plug-in manager, which hands clicks to its link dispatcher and lays queued
// views out again in its tick.
#pragma once
#include <cstdint>

namespace VL3D::UI {

class CVLWnd;

class IRichLinkHandler {
 public:
  virtual ~IRichLinkHandler() = default;
  // link: href, or cmd for a command link; extra: the params of a command
  // link, or null; the link's group flag and the mouse.
  virtual void OnRichLink(CVLWnd& view, const char* link, const char* extra, bool isCommand, int32_t group,
                          int32_t x, int32_t y) = 0;
  // The view's content changed after its layout (an image's size arrived):
  // it wants UpdateContentLayout at the next tick.
  virtual void QueueRichLayout(CVLWnd& view) {}
};

}  // namespace VL3D::UI
