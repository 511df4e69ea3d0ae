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

int32_t Percent(int32_t value, int32_t whole) {
  return static_cast<int32_t>(static_cast<int64_t>(value) * whole / 100);
}

// A size from its field: a percentage of the parent, pixels, or (negative
// pixels) the parent's size less that much, never below 0.
int32_t ResolveSize(int32_t value, bool percent, int32_t whole) {
  int64_t size = percent     ? static_cast<int64_t>(value) * whole / 100
                 : value < 0 ? int64_t{whole} + value
                             : value;
  return size < 0 ? 0 : static_cast<int32_t>(size);
}

int32_t AlignedX(uint32_t align, const Rect& parent, int32_t w, int32_t offset, bool percent) {
  int32_t pw = parent.right - parent.left;
  if (align & kAlignLeft) return parent.left + (percent ? Percent(offset, pw) : offset);
  if (align & kAlignCenter) return parent.left + (pw - w) / 2 + offset;
  return parent.right - w + offset;
}

int32_t AlignedY(uint32_t align, const Rect& parent, int32_t h, int32_t offset, bool percent) {
  int32_t ph = parent.bottom - parent.top;
  if (align & kAlignTop) return parent.top + (percent ? Percent(offset, ph) : offset);
  if (align & kAlignMiddle) return parent.top + (ph - h) / 2 + offset;
  return parent.bottom - h + offset;
}

}  // namespace

void CVLWnd::SetWindowRect(const Rect& rect) {
  rect_ = rect;
  innerRect_ = {rect.left + insets_[1], rect.top + insets_[0], rect.right - insets_[2],
                rect.bottom - insets_[3]};
}

void CVLWnd::LayoutSelf() {
  if (parent_ == nullptr) {
    SetWindowRect({xOffset_, yOffset_, xOffset_ + width_, yOffset_ + height_});
    return;
  }
  Rect client;
  parent_->GetClientRect(client);
  int32_t w = ResolveSize(width_, WidthIsPercent(), client.right - client.left);
  int32_t h = ResolveSize(height_, HeightIsPercent(), client.bottom - client.top);
  int32_t x = AlignedX(align_, client, w, xOffset_, XIsPercent());
  int32_t y = AlignedY(align_, client, h, yOffset_, YIsPercent());
  if (anchorTarget_ != nullptr && anchorCode_ >= kAnchorLeft && anchorCode_ <= kAnchorRightBottom) {
    const Rect& t = anchorTarget_->rect_;
    switch (anchorCode_) {
      case kAnchorLeft:
        x = t.left + xOffset_;
        break;
      case kAnchorTop:
        y = t.top + yOffset_;
        break;
      case kAnchorRight:
        x = t.right + xOffset_;
        break;
      case kAnchorBottom:
        y = t.bottom + yOffset_;
        break;
      case kAnchorLeftTop:
        x = t.left + xOffset_;
        y = t.top + yOffset_;
        break;
      case kAnchorLeftBottom:
        x = t.left + xOffset_;
        y = t.bottom + yOffset_;
        break;
      case kAnchorRightTop:
        x = t.right + xOffset_;
        y = t.top + yOffset_;
        break;
      case kAnchorRightBottom:
        x = t.right + xOffset_;
        y = t.bottom + yOffset_;
        break;
      default:
        break;
    }
  }
  SetWindowRect({x, y, x + w, y + h});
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
  if (parent_ != nullptr) {
    Rect client;
    parent_->GetClientRect(client);
    x += client.left;
    y += client.top;
  }
  int32_t w = Width(), h = Height();
  SetWindowRect({x, y, x + w, y + h});
}

void CVLWnd::Resize(int32_t w, int32_t h) {
  if (w < 1 || h < 1) return;
  SetWindowRect({rect_.left, rect_.top, rect_.left + w, rect_.top + h});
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
  width_ = widthPercent && w < 0 ? -w : w;
  height_ = heightPercent && h < 0 ? -h : h;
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
  insets_[0] = top;
  insets_[1] = left;
  insets_[2] = right;
  insets_[3] = bottom;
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
