/*
 * Check boxes and radio buttons whose checking rules live in the BoolBoxState functions, which
 * work on the states of every bool box among the parent's children. WithSiblings gathers those
 * states and hands the operation a listener that maps a changed state back to its box and raises
 * that box's OnCheck while it is still live. Both SetCheck and a click go through WithSiblings, so
 * a radio button turning on can turn others in its group off. Draw shows the background always and
 * the foreground only while checked.
 */
#include "engine/ui/widgets/simple/bool_box.h"

#include <vector>

#include "engine/ui/frame/frame.h"
#include "engine/ui/looks/state_look.h"
#include "engine/ui/widgets/simple/button.h"
#include "engine/ui/window/class_tags.h"

namespace VL3D::UI {

CVLBoolBox::CVLBoolBox(CVLUiHost* host) : CVLWnd(host) {
  SetClassTag(kTagBoolBox);
}

// boxes and states are parallel: the state at an index belongs to the box at the same index.
void CVLBoolBox::WithSiblings(
    const std::function<void(std::span<BoolBoxState* const>, const BoolBoxCheckListener&)>& op) {
  std::vector<CVLBoolBox*> boxes;
  // Without a parent no siblings are collected and the operation gets an empty list.
  if (CVLFrame* parent = Parent()) {
    for (int32_t i = 0; i < parent->ChildCount(); ++i) {
      CVLWnd* child = parent->GetChildByIndex(i);
      if (child != nullptr && child->ClassTag() == kTagBoolBox)
        boxes.push_back(static_cast<CVLBoolBox*>(child));
    }
  }
  std::vector<BoolBoxState*> states;
  for (CVLBoolBox* box : boxes) states.push_back(&box->state_);
  // Handlers run inside a dispatch scope, so a box they destroy stays
  // allocated until the whole change is done.
  CVLUiHost::DispatchScope scope(Host());
  const BoolBoxCheckListener listener = [&](BoolBoxState& changed, bool checked) {
    // The box's own state is matched first, then the siblings' states by address.
    CVLBoolBox* box = &changed == &state_ ? this : nullptr;
    for (size_t i = 0; box == nullptr && i < states.size(); ++i) {
      if (states[i] == &changed) box = boxes[i];
    }
    // Destroyed boxes are skipped; a box without a host is always notified.
    if (box != nullptr && (box->Host() == nullptr || box->Host()->IsLive(box))) box->OnCheck(checked ? 1 : 0);
  };
  op(states, listener);
}

void CVLBoolBox::SetCheck(bool checked, bool notify) {
  // An unchanged value raises no event and touches no sibling.
  if (state_.checked == checked) return;
  WithSiblings([&](std::span<BoolBoxState* const> siblings, const BoolBoxCheckListener& listener) {
    BoolBoxSetCheck(siblings, state_, checked, notify, listener);
  });
}

void CVLBoolBox::CopyStyle(const CVLWnd* source) {
  if (source == nullptr || source->ClassTag() != ClassTag()) return;
  // The equal tags make the cast valid; only the auto-check flag is copied besides the base style.
  state_.autoCheck = static_cast<const CVLBoolBox*>(source)->state_.autoCheck;
  CVLWnd::CopyStyle(source);
}

void CVLBoolBox::Draw(IUiPainter& painter, float dt) {
  if (!IsVisible()) return;
  CVLUiHost::DispatchScope scope(Host());
  const WindowRef self = Host() != nullptr ? Host()->Ref(this) : WindowRef{};
  StepFade(dt);
  // Stepping the fade may run code that destroys the box, so the reference is checked before
  // drawing.
  if (Host() != nullptr && !Host()->IsLive(self)) return;
  if (!IsVisible() || EffectiveAlpha() <= kAlphaEpsilon) return;
  CVLImageLayer* background = nullptr;
  CVLImageLayer* foreground = nullptr;
  ChosenLayers(background, foreground);
  if (background != nullptr && background->Ready()) {
    background->Advance(dt);
    DrawLayer(painter, *background, WindowRect(), nullptr, EffectiveAlpha());
  }
  if (state_.checked && foreground != nullptr && foreground->Ready()) {
    foreground->Advance(dt);
    DrawLayer(painter, *foreground, WindowRect(), nullptr, EffectiveAlpha());
  }
}

void CVLBoolBox::DrawText(IUiPainter& painter, float) {
  DrawVisibleText(*this, painter);
}

HRESULT CVLBoolBox::OnLButtonDown(uint32_t flags, int32_t x, int32_t y) {
  CVLUiHost::DispatchScope scope(Host());
  const WindowRef self = Host() != nullptr ? Host()->Ref(this) : WindowRef{this, 0};
  const auto alive = [&] { return Host() == nullptr || Host()->IsLive(self); };
  // A box that refuses the press itself still toggles; the frame keeps
  // hidden and disabled boxes from getting here.
  const HRESULT hr = CVLWnd::OnLButtonDown(flags, x, y);
  // After the base handler the toggle happens only if the box is alive and still accepts input.
  if (!alive() || !AcceptsInput()) return hr;
  WithSiblings([&](std::span<BoolBoxState* const> siblings, const BoolBoxCheckListener& listener) {
    BoolBoxClick(siblings, state_, listener);
  });
  // Focus moves to the box after the toggle, if it survived it.
  if (alive() && Parent() != nullptr) Parent()->SetFocusChild(this, true);
  return hr;
}

}  // namespace VL3D::UI
