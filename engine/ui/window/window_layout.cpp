// Geometry of CVLWnd: size and offsets, alignment in the parent's client
// rectangle, placement relative to a sibling, and the dependents that follow.
#include <cstdint>

#include "engine/ui/frame/frame.h"
#include "engine/ui/window/window.h"

namespace VL3D::UI {
namespace {

// Relative placements are refused when they would loop, so a chain of
// anchors is as long as a frame has children; this bounds every walk even
// so.
constexpr int32_t kMaxAnchorWalk = 4096;
constexpr int32_t kMaxLayoutDepth = 256;

// Offsets and sizes come from layouts and scripts as any 32-bit value; every
// sum is taken in 64 bits and the result kept within this range, so that
// later sums of two coordinates (a right edge, a width) cannot overflow.
constexpr int64_t kMaxCoordinate = int64_t{1} << 28;

int32_t Clamp(int64_t value) {
  return static_cast<int32_t>(value < -kMaxCoordinate  ? -kMaxCoordinate
                              : value > kMaxCoordinate ? kMaxCoordinate
                                                       : value);
}

int64_t Percent(int32_t value, int64_t whole) {
  return int64_t{value} * whole / 100;
}

// A size from its field: a percentage of the parent, pixels, or (negative
// pixels) the parent's size less that much, never below 0.
int32_t ResolveSize(int32_t value, bool percent, int64_t whole) {
  int64_t size = percent ? Percent(value, whole) : value < 0 ? whole + value : value;
  return size < 0 ? 0 : Clamp(size);
}

int32_t AlignedX(uint32_t align, const Rect& parent, int32_t w, int32_t offset, bool percent) {
  const int64_t pw = int64_t{parent.right} - parent.left;
  if (align & kAlignLeft) return Clamp(parent.left + (percent ? Percent(offset, pw) : offset));
  if (align & kAlignCenter) return Clamp(parent.left + (pw - w) / 2 + offset);
  return Clamp(int64_t{parent.right} - w + offset);
}

int32_t AlignedY(uint32_t align, const Rect& parent, int32_t h, int32_t offset, bool percent) {
  const int64_t ph = int64_t{parent.bottom} - parent.top;
  if (align & kAlignTop) return Clamp(parent.top + (percent ? Percent(offset, ph) : offset));
  if (align & kAlignMiddle) return Clamp(parent.top + (ph - h) / 2 + offset);
  return Clamp(int64_t{parent.bottom} - h + offset);
}

// The rectangle at (x, y) of that size, every edge within range.
Rect RectAt(int64_t x, int64_t y, int64_t w, int64_t h) {
  return {Clamp(x), Clamp(y), Clamp(x + w), Clamp(y + h)};
}

}  // namespace

void CVLWnd::SetWindowRect(const Rect& rect) {
  rect_ = rect;
  innerRect_ = {Clamp(int64_t{rect.left} + insets_[1]), Clamp(int64_t{rect.top} + insets_[0]),
                Clamp(int64_t{rect.right} - insets_[2]), Clamp(int64_t{rect.bottom} - insets_[3])};
}

void CVLWnd::LayoutSelf() {
  if (parent_ == nullptr) {
    SetWindowRect(RectAt(xOffset_, yOffset_, width_, height_));
    return;
  }
  Rect client;
  parent_->GetClientRect(client);
  int32_t w = ResolveSize(width_, WidthIsPercent(), int64_t{client.right} - client.left);
  int32_t h = ResolveSize(height_, HeightIsPercent(), int64_t{client.bottom} - client.top);
  int64_t x = AlignedX(align_, client, w, xOffset_, XIsPercent());
  int64_t y = AlignedY(align_, client, h, yOffset_, YIsPercent());
  if (anchorTarget_ != nullptr && anchorCode_ >= kAnchorLeft && anchorCode_ <= kAnchorRightBottom) {
    const Rect& t = anchorTarget_->rect_;
    switch (anchorCode_) {
      case kAnchorLeft:
        x = int64_t{t.left} + xOffset_;
        break;
      case kAnchorTop:
        y = int64_t{t.top} + yOffset_;
        break;
      case kAnchorRight:
        x = int64_t{t.right} + xOffset_;
        break;
      case kAnchorBottom:
        y = int64_t{t.bottom} + yOffset_;
        break;
      case kAnchorLeftTop:
        x = int64_t{t.left} + xOffset_;
        y = int64_t{t.top} + yOffset_;
        break;
      case kAnchorLeftBottom:
        x = int64_t{t.left} + xOffset_;
        y = int64_t{t.bottom} + yOffset_;
        break;
      case kAnchorRightTop:
        x = int64_t{t.right} + xOffset_;
        y = int64_t{t.top} + yOffset_;
        break;
      case kAnchorRightBottom:
        x = int64_t{t.right} + xOffset_;
        y = int64_t{t.bottom} + yOffset_;
        break;
      default:
        break;
    }
  }
  SetWindowRect(RectAt(x, y, w, h));
}

void CVLWnd::FinishLayout(int32_t oldWidth, int32_t oldHeight) {
  if (layoutDepth_ < kMaxLayoutDepth) {
    ++layoutDepth_;
    // A dependent's handler may change the list: walk a copy of the count
    // and re-read each entry.
    for (int32_t i = 0; i < dependents_.count; ++i) dependents_.At<CVLWnd>(i)->UpdateLayout();
    --layoutDepth_;
  }
  if (!style_ && (Width() != oldWidth || Height() != oldHeight)) {
    OnResize(Width(), Height(), oldWidth, oldHeight);
  }
}

void CVLWnd::UpdateLayout() {
  int32_t oldWidth = Width(), oldHeight = Height();
  LayoutSelf();
  FinishLayout(oldWidth, oldHeight);
}

void CVLWnd::MoveTo(int32_t x, int32_t y) {
  int64_t left = x, top = y;
  if (parent_ != nullptr) {
    Rect client;
    parent_->GetClientRect(client);
    left += client.left;
    top += client.top;
  }
  SetWindowRect(RectAt(left, top, Width(), Height()));
}

void CVLWnd::Resize(int32_t w, int32_t h) {
  if (w < 1 || h < 1) return;
  SetWindowRect(RectAt(rect_.left, rect_.top, w, h));
}

void CVLWnd::SetPosition(int32_t x, int32_t y, bool xPercent, bool yPercent) {
  xOffset_ = x;
  yOffset_ = y;
  percentFlags_ &= 0x0000FFFFu;
  if (xPercent) percentFlags_ |= 1u << 24;
  if (yPercent) percentFlags_ |= 1u << 16;
  UpdateLayout();
}

void CVLWnd::SetOffset(int32_t x, int32_t y) {
  xOffset_ = x;
  yOffset_ = y;
  UpdateLayout();
}

void CVLWnd::SetSize(int32_t w, int32_t h, bool widthPercent, bool heightPercent) {
  if (h == 0) return;
  percentFlags_ &= 0xFFFF0000u;
  if (widthPercent) percentFlags_ |= 1u << 8;
  if (heightPercent) percentFlags_ |= 1u;
  // A percentage is a magnitude (the most negative value has none).
  width_ = widthPercent && w < 0 ? (w == INT32_MIN ? INT32_MAX : -w) : w;
  height_ = heightPercent && h < 0 ? (h == INT32_MIN ? INT32_MAX : -h) : h;
  UpdateLayout();
}

void CVLWnd::SetWidth(int32_t w) {
  if (w == 0) return;
  width_ = w;
  percentFlags_ &= ~0x0000FF00u;
  UpdateLayout();
}

void CVLWnd::SetHeight(int32_t h) {
  if (h == 0) return;
  height_ = h;
  percentFlags_ &= ~0x000000FFu;
  UpdateLayout();
}

void CVLWnd::SetImageInsets(int32_t top, int32_t left, int32_t right, int32_t bottom) {
  // Insets are added to coordinates when drawing: held to the same range.
  insets_[0] = Clamp(top);
  insets_[1] = Clamp(left);
  insets_[2] = Clamp(right);
  insets_[3] = Clamp(bottom);
  SetWindowRect(rect_);
}

bool CVLWnd::TargetLeadsBack(const CVLWnd* target) const {
  int32_t steps = 0;
  for (const CVLWnd* w = target; w != nullptr; w = w->anchorTarget_) {
    if (w == this || ++steps > kMaxAnchorWalk) return true;
  }
  return false;
}

void CVLWnd::LeaveTarget() {
  if (anchorTarget_ == nullptr) return;
  PtrArray& list = anchorTarget_->dependents_;
  for (int32_t i = 0; i < list.count; ++i) {
    if (list.data[i] == this) {
      for (int32_t j = i + 1; j < list.count; ++j) list.data[j - 1] = list.data[j];
      --list.count;
      break;
    }
  }
}

void CVLWnd::DetachDependents() {
  while (dependents_.count > 0) {
    auto* dependent = dependents_.At<CVLWnd>(dependents_.count - 1);
    --dependents_.count;
    dependent->anchorTarget_ = nullptr;
    dependent->anchorCode_ = kAnchorNone;
    dependent->UpdateLayout();
  }
  PtrArrayInit(dependents_);
}

bool CVLWnd::SetRelative(CVLWnd* target, int32_t code, bool registerWithTarget) {
  if (target == this) return false;
  // A window leaves its old target's dependents whether or not it registered:
  // leaving costs nothing and no target may keep a pointer to it.
  if (code == kAnchorNone) {
    LeaveTarget();
    anchorTarget_ = nullptr;
    anchorCode_ = kAnchorNone;
    UpdateLayout();
    return true;
  }
  if (target == nullptr || code < kAnchorLeft || code > kAnchorRightBottom) return false;
  if (target->parent_ != parent_) return false;
  // Always refused: a loop of anchors would lay itself out forever.
  if (TargetLeadsBack(target)) return false;
  LeaveTarget();
  anchorTarget_ = target;
  anchorCode_ = code;
  if (registerWithTarget) {
    bool present = false;
    for (void* entry : target->dependents_) present = present || entry == this;
    if (!present) PtrArrayAppend(target->dependents_, this);
  }
  UpdateLayout();
  return true;
}

}  // namespace VL3D::UI
