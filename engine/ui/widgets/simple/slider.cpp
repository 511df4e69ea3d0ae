/*
 * A slider that works along x: the background draws the track from its side edges, and the knob is
 * a foreground image placed by the range's KnobX within the inner rectangle. A drag, seen as a
 * move while the pressed state holds before and after the base handler, turns x into a position
 * through PositionAt and SetPos. SetPos and SetRange raise OnChange only when the range functions
 * report a change. knobHover_, set on moves and presses, chooses whether the knob uses the current
 * state's foreground or the normal one.
 */
#include "engine/ui/widgets/simple/slider.h"

#include "engine/ui/frame/frame.h"
#include "engine/ui/looks/state_look.h"
#include "engine/ui/window/class_tags.h"

namespace VL3D::UI {
namespace {
// The base handler's value for a refused event.
constexpr HRESULT kRefused = E_ABORT;
}  // namespace
}  // namespace VL3D::UI

namespace VL3D::UI {

CVLSlider::CVLSlider(CVLUiHost* host) : CVLWnd(host) {
  SetClassTag(kTagSlider);
}

void CVLSlider::SetPos(int32_t position) {
  // OnChange is raised only when SliderSetPos reports a change.
  if (SliderSetPos(range_, position)) OnChange(range_.position);
}

void CVLSlider::SetRange(int32_t min, int32_t max) {
  if (SliderSetRange(range_, min, max)) OnChange(range_.position);
}

void CVLSlider::CopyStyle(const CVLWnd* source) {
  if (source == nullptr || source->ClassTag() != ClassTag()) return;
  orientation_ = static_cast<const CVLSlider*>(source)->orientation_;
  CVLWnd::CopyStyle(source);
}

int32_t CVLSlider::KnobWidth() const {
  // The knob width comes from the normal look's foreground image, whatever the current state; 0
  // without one.
  const CVLStateLook* look = Look(kStateNormal);
  if (look == nullptr || look->foreground == nullptr) return 0;
  return look->foreground->size.right - look->foreground->size.left;
}

int32_t CVLSlider::KnobX() const {
  const Rect& inner = InnerRect();
  return range_.KnobX(inner.left, inner.right - inner.left, KnobWidth());
}

bool CVLSlider::OnKnob(int32_t x) const {
  const int32_t knob = KnobX();
  // Both ends count: a knob at 40 with width 16 takes x from 40 to 56.
  return knob <= x && x <= knob + KnobWidth();
}

void CVLSlider::Draw(IUiPainter& painter, float dt) {
  if (!IsVisible()) return;
  CVLUiHost::DispatchScope scope(Host());
  const WindowRef self = Host() != nullptr ? Host()->Ref(this) : WindowRef{};
  StepFade(dt);
  if (Host() != nullptr && !Host()->IsLive(self)) return;
  if (!IsVisible() || EffectiveAlpha() <= kAlphaEpsilon) return;
  CVLImageLayer* background = nullptr;
  CVLImageLayer* foreground = nullptr;
  ChosenLayers(background, foreground);
  if (background != nullptr && background->Ready()) {
    background->Advance(dt);
    // The track: the centre and the two side edges, no top or bottom rows.
    const int32_t track[4] = {0, InsetLeft(), InsetRight(), 0};
    DrawNinePart(painter, *background, WindowRect(), track, EffectiveAlpha());
  }
  CVLImageLayer* knob = foreground;
  // Away from the knob the normal look's knob is drawn; over it, the current state's foreground.
  if (!knobHover_) {
    const CVLStateLook* normal = Look(kStateNormal);
    knob = normal != nullptr ? normal->foreground.get() : nullptr;
  }
  if (knob != nullptr && knob->Ready()) {
    knob->Advance(dt);
    Rect at = InnerRect();
    // Only the left edge moves to the knob; the rest of the rectangle stays the inner one.
    at.left = KnobX();
    DrawLayer(painter, *knob, at, nullptr, EffectiveAlpha());
  }
}

HRESULT CVLSlider::OnMouseMove(uint32_t flags, int32_t x, int32_t y) {
  CVLUiHost::DispatchScope scope(Host());
  const WindowRef self = Host() != nullptr ? Host()->Ref(this) : WindowRef{this, 0};
  // Read before the base handler, so the position follows only when the press held both before and
  // after it.
  const bool wasPressed = VisualStateValue() == kStatePressed;
  const HRESULT hr = CVLWnd::OnMouseMove(flags, x, y);
  if (hr == kRefused) return hr;
  if (Host() != nullptr && !Host()->IsLive(self)) return hr;
  if (wasPressed && VisualStateValue() == kStatePressed) {
    const Rect& inner = InnerRect();
    // Outside the window the position is pinned to an end directly, with no event.
    if (x < WindowRect().left) {
      range_.position = range_.minimum;  // dragged off an end: pinned there without an event
    } else if (x >= WindowRect().right) {
      range_.position = range_.maximum;
    } else {
      SetPos(range_.PositionAt(x, inner.left, inner.right - inner.left));
      // SetPos may raise OnChange, whose handlers can destroy the slider.
      if (Host() != nullptr && !Host()->IsLive(self)) return hr;
    }
  }
  // Hover is recomputed on every move, dragging or not.
  knobHover_ = OnKnob(x);
  return hr;
}

HRESULT CVLSlider::OnLButtonDown(uint32_t flags, int32_t x, int32_t y) {
  CVLUiHost::DispatchScope scope(Host());
  const WindowRef self = Host() != nullptr ? Host()->Ref(this) : WindowRef{this, 0};
  const HRESULT hr = CVLWnd::OnLButtonDown(flags, x, y);
  if (Host() != nullptr && !Host()->IsLive(self)) return hr;
  // A press gives the slider its parent's focus; that may run code that destroys it, hence the
  // check after.
  if (Parent() != nullptr) Parent()->SetFocusChild(this, true);
  if (Host() != nullptr && !Host()->IsLive(self)) return hr;
  knobHover_ = OnKnob(x);
  return hr;
}

}  // namespace VL3D::UI
