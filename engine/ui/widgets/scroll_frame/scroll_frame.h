// CVLScrollFrame: a frame whose children live on a content area taller than
// the frame. The content scrolls vertically inside the client area (the
// inner rectangle); children outside the visible part are neither drawn nor
// hit, and drawing is clipped to it. A vertical CVLScrollBar, styled after
// a named scroll-bar window, stands at the right edge while the content is
// taller than the view; the wheel scrolls 50 pixels a notch.
//
// Rectangles. The view is the client area less the shown bar: the frame's
// own client rectangle (the one hit-testing uses) is the view, so a point
// outside it never reaches a child. GetClientRect answers the content
// rectangle instead, so children are laid out on the content, whose top is
// the view's top less the scroll position.
#pragma once
#include <cstdint>

#include "engine/ui/frame/frame.h"

namespace VL3D::UI {

class CVLScrollBar;

class CVLScrollFrame : public CVLFrame {
 public:
  static constexpr int32_t kBottomMargin = 15;
  static constexpr int32_t kWheelPixels = 50;

  explicit CVLScrollFrame(CVLUiHost* host = CVLUiHost::Default());
  ~CVLScrollFrame() override;

  // Content height, scroll range and bar, then the children's placement.
  void UpdateView();
  // A position in 0 .. range - 1 as given, any other (negative too) the end.
  void Scroll(int32_t position);
  // Only with a bar style name: a new bar replaces the old. False without.
  bool CreateScrollBar();

  const char* ScrollBarStyle() const { return barStyle_; }
  // At most 63 characters.
  void SetScrollBarStyle(const char* name);
  CVLScrollBar* ScrollBar() const { return bar_; }
  bool BarShown() const { return barShown_; }
  int32_t Range() const { return range_; }
  int32_t Position() const { return position_; }
  int32_t ContentHeight() const { return contentHeight_; }
  const Rect& ViewRect() const { return viewRect_; }
  const Rect& ContentRect() const { return contentRect_; }

  void GetClientRect(Rect& rect) const override { rect = contentRect_; }
  void MoveTo(int32_t x, int32_t y) override;
  void Resize(int32_t w, int32_t h) override;
  void UpdateLayout() override;
  void PrepareResources(IUiResources* resources) override;
  void CopyStyle(const CVLWnd* source) override;
  void Draw(IUiPainter& painter, float dt) override;
  HRESULT OnMouseMove(uint32_t flags, int32_t x, int32_t y) override;
  HRESULT OnMouseEnter(uint32_t flags, int32_t x, int32_t y) override;
  HRESULT OnMouseLeave(uint32_t flags) override;
  HRESULT OnLButtonDown(uint32_t flags, int32_t x, int32_t y) override;
  HRESULT OnLButtonUp(uint32_t flags, int32_t x, int32_t y) override;
  HRESULT OnMouseWheel(uint32_t flags, int32_t x, int32_t y, int32_t delta) override;
  HRESULT OnScroll(int32_t position) override;

 private:
  // The bar at the right edge inside the client insets.
  void PlaceBar();
  // View and content rectangles from the range, position and bar.
  void PlaceContent();
  // Every child not placed relative to a sibling is laid out again.
  void LayoutChildren();
  // After the frame's own geometry changed.
  void Relayout(int32_t oldWidth, int32_t oldHeight);
  bool InBar(int32_t x, int32_t y) const;
  bool BarUsable() const { return bar_ != nullptr && barShown_; }
  void DestroyBar();

  Rect viewRect_;
  Rect contentRect_;
  bool barHover_ = false;
  bool barShown_ = false;
  char barStyle_[kNameSize] = {};
  CVLScrollBar* bar_ = nullptr;
  int32_t range_ = 1;
  int32_t position_ = 0;
  int32_t barWidth_ = 0;
  int32_t contentHeight_ = 0;
};

}  // namespace VL3D::UI
