/*
 * Implements the vertical scroll bar window on top of its position model. Mouse handlers turn y
 * into zones through the model: a press on an arrow steps and starts the repeat timer, and a thumb
 * press grabs the thumb. Each position change the model stores comes back through the listener set
 * in the constructor to OnScroll, which raises the scroll event and tells the host window. Draw
 * advances the fade and the repeat timer; when a repeat is due it records a checked reference in
 * the host's shared state for RunScrollBarRepeat. Handlers that call into the base window check
 * that the bar still lives before touching its state.
 */
#include "engine/ui/widgets/scroll_bar/scroll_bar.h"

#include <algorithm>

#include "engine/ui/frame/frame.h"
#include "engine/ui/looks/state_look.h"
#include "engine/ui/looks/ui_painter.h"
#include "engine/ui/window/class_tags.h"

namespace VL3D::UI {
namespace {

// A base handler returning this refused the input; OnScroll returns it when the bar takes no
// input.
constexpr HRESULT kRefused = E_ABORT;

// The normal state's background or foreground layer, or null when there is no normal look.
CVLImageLayer* NormalLayer(const CVLWnd& window, bool background) {
  const CVLStateLook* look = window.Look(kStateNormal);
  if (look == nullptr) return nullptr;
  return background ? look->background.get() : look->foreground.get();
}

// The part (x0, y0)-(x1, y1) of the layer's source, in image pixels scaled
// to the texture, stretched over the destination.
void DrawPart(IUiPainter& painter, CVLImageLayer& layer, const Rect& part, const Rect& to, float alpha) {
  // part is given in the layer's image size and mapped linearly into its source rectangle.
  // Example: an image 20 wide with source x 40..80 maps part x 5 to 40 + 5*40/20 = 50. Image sides
  // below 1 count as 1, so the division never meets zero.
  if (layer.texture == nullptr || to.bottom <= to.top || to.right <= to.left) return;
  const Rect& s = layer.source;
  const int64_t imageWidth = std::max(1, layer.size.right - layer.size.left);
  const int64_t imageHeight = std::max(1, layer.size.bottom - layer.size.top);
  const auto x = [&](int32_t v) {
    return static_cast<int32_t>(s.left + v * (int64_t{s.right} - s.left) / imageWidth);
  };
  const auto y = [&](int32_t v) {
    return static_cast<int32_t>(s.top + v * (int64_t{s.bottom} - s.top) / imageHeight);
  };
  painter.DrawImageStretched(*layer.texture, layer.animationTime,
                             {x(part.left), y(part.top), x(part.right), y(part.bottom)}, to,
                             ScaleAlpha(layer.color, alpha));
}

// Rows y0..y1 of the whole width of the layer's source.
void DrawRows(IUiPainter& painter, CVLImageLayer& layer, int32_t y0, int32_t y1, const Rect& to,
              float alpha) {
  DrawPart(painter, layer, {0, y0, layer.size.right - layer.size.left, y1}, to, alpha);
}

}  // namespace

CVLScrollBar::CVLScrollBar(CVLUiHost* host) : CVLWnd(host) {
  SetClassTag(kTagScrollBar);
  // Each position the model stores reaches OnScroll through this listener, including changes made
  // from outside through SetCurPage or ScrollBy.
  model_.SetScrollListener([this](int32_t position) { OnScroll(position); });
}

ScrollBarExtent CVLScrollBar::Extent() const {
  return {WindowRect().top, WindowRect().bottom, InsetTop(), InsetBottom(), thumbHeight_};
}

void CVLScrollBar::GetThumbRect(Rect& rect) const {
  rect.left = WindowRect().left;
  rect.right = WindowRect().right;
  model_.ThumbSpan(Extent(), rect.top, rect.bottom);
}

void CVLScrollBar::PrepareResources(IUiResources* resources) {
  if (ResourcesPrepared()) return;
  CVLWnd::PrepareResources(resources);
  // The thumb's height is taken from the normal foreground's image height; ThumbSpan and the
  // three-slice draw both use it.
  if (const CVLImageLayer* thumb = NormalLayer(*this, false))
    thumbHeight_ = thumb->size.bottom - thumb->size.top;
}

void CVLScrollBar::CopyStyle(const CVLWnd* source) {
  // Only a source with the same class tag is copied; the static_cast relies on that check.
  if (source == nullptr || source->ClassTag() != ClassTag()) return;
  const auto* bar = static_cast<const CVLScrollBar*>(source);
  SetSize(bar->SizeWidth(), bar->SizeHeight(), bar->WidthIsPercent(), bar->HeightIsPercent());
  model_.SetStep(bar->model_.Step());
  centreSize_ = bar->centreSize_;
  CVLWnd::CopyStyle(source);
}

void CVLScrollBar::Draw(IUiPainter& painter, float dt) {
  if (!IsVisible()) return;
  CVLUiHost::DispatchScope scope(Host());
  const WindowRef self = Host() != nullptr ? Host()->Ref(this) : WindowRef{};
  StepFade(dt);
  // StepFade can run handlers, so the bar checks again that it lives and is visible before
  // advancing the repeat timer.
  if (Host() != nullptr && !Host()->IsLive(self)) return;
  if (!IsVisible()) return;
  // The bar is named, not held: the step finds it through the registry.
  if (model_.Advance(dt) && Host() != nullptr) Host()->Shared().repeatingScrollBar = self;
  if (EffectiveAlpha() <= kAlphaEpsilon) return;
  DrawParts(painter, dt);
}

void CVLScrollBar::DrawParts(IUiPainter& painter, float dt) {
  CVLImageLayer* background = nullptr;
  CVLImageLayer* foreground = nullptr;
  ChosenLayers(background, foreground);
  const Rect& w = WindowRect();
  const float alpha = EffectiveAlpha();
  // The track and the arrows lie between the left and right insets: the
  // centre and the top and bottom edges of the nine parts.
  const Rect track = {w.left + InsetLeft(), w.top + InsetTop(), w.right - InsetRight(),
                      w.bottom - InsetBottom()};
  // The columns of a layer between its left and right insets, for image rows y0..y1.
  const auto centreColumns = [&](const CVLImageLayer& layer, int32_t y0, int32_t y1) {
    return Rect{InsetLeft(), y0, layer.size.right - layer.size.left - InsetRight(), y1};
  };
  if (background != nullptr && background->Ready()) {
    background->Advance(dt);
    const int32_t imageHeight = background->size.bottom - background->size.top;
    DrawPart(painter, *background, centreColumns(*background, InsetTop(), imageHeight - InsetBottom()), track,
             alpha);
  }
  CVLImageLayer* normalBackground = NormalLayer(*this, true);
  // Only the arrow or thumb under the mouse uses the current state's chosen layers; the other
  // parts use the normal state's layers.
  CVLImageLayer* up = zone_ == ScrollBarZone::UpArrow ? background : normalBackground;
  CVLImageLayer* down = zone_ == ScrollBarZone::DownArrow ? background : normalBackground;
  CVLImageLayer* thumb = zone_ == ScrollBarZone::Thumb ? foreground : NormalLayer(*this, false);
  Rect t;
  GetThumbRect(t);
  // The thumb is drawn only with at least two positions and only when its span lies wholly inside
  // the track.
  if (model_.PageCount() >= 2 && thumb != nullptr && thumb->Ready() && t.top >= track.top &&
      t.bottom <= track.bottom) {
    thumb->Advance(dt);
    // The thumb has two caps kept at their image height and a centre stretched over the rest.
    // Example: thumbHeight_ 20 and centreSize_ 4 give cap 8, so image rows 0..8 and 12..20 are the
    // caps and rows 8..12 stretch.
    const int32_t cap = std::max(0, (thumbHeight_ - centreSize_) / 2);
    DrawRows(painter, *thumb, 0, cap, {t.left, t.top, t.right, t.top + cap}, alpha);
    DrawRows(painter, *thumb, cap, thumbHeight_ - cap, {t.left, t.top + cap, t.right, t.bottom - cap}, alpha);
    DrawRows(painter, *thumb, thumbHeight_ - cap, thumbHeight_, {t.left, t.bottom - cap, t.right, t.bottom},
             alpha);
  }
  // The up arrow is the image's top-inset rows, drawn from the window top down to the track.
  if (up != nullptr && up->Ready())
    DrawPart(painter, *up, centreColumns(*up, 0, InsetTop()), {track.left, w.top, track.right, track.top},
             alpha);
  // The down arrow is the image's bottom-inset rows, drawn from the track bottom to the window
  // bottom.
  if (down != nullptr && down->Ready()) {
    const int32_t imageHeight = down->size.bottom - down->size.top;
    DrawPart(painter, *down, centreColumns(*down, imageHeight - InsetBottom(), imageHeight),
             {track.left, track.bottom, track.right, w.bottom}, alpha);
  }
}

HRESULT CVLScrollBar::OnMouseMove(uint32_t flags, int32_t x, int32_t y) {
  CVLUiHost::DispatchScope scope(Host());
  const WindowRef self = Host() != nullptr ? Host()->Ref(this) : WindowRef{this, 0};
  const HRESULT hr = CVLWnd::OnMouseMove(flags, x, y);
  if (hr != S_OK || (Host() != nullptr && !Host()->IsLive(self))) return hr;
  // While pressed the zone stays fixed, so a grabbed thumb follows the mouse even off the thumb.
  // Otherwise the hover zone follows y.
  if (VisualStateValue() == kStatePressed) {
    if (zone_ == ScrollBarZone::Thumb) model_.Drag(y, Extent());
  } else {
    zone_ = model_.ZoneAt(y, Extent());
  }
  return hr;
}

HRESULT CVLScrollBar::OnMouseEnter(uint32_t flags, int32_t x, int32_t y) {
  const HRESULT hr = CVLWnd::OnMouseEnter(flags, x, y);
  // The zone is updated only when the bar still lives, or when it has no host.
  if (Host() == nullptr || Host()->IsLive(this)) zone_ = model_.ZoneAt(y, Extent());
  return hr;
}

HRESULT CVLScrollBar::OnMouseLeave(uint32_t flags) {
  const HRESULT hr = CVLWnd::OnMouseLeave(flags);
  // Leaving resets the zone to the track, so no arrow or thumb keeps its hovered look.
  zone_ = ScrollBarZone::Track;
  return hr;
}

HRESULT CVLScrollBar::OnLButtonDown(uint32_t flags, int32_t x, int32_t y) {
  CVLUiHost::DispatchScope scope(Host());
  const WindowRef self = Host() != nullptr ? Host()->Ref(this) : WindowRef{this, 0};
  const auto alive = [&] { return Host() == nullptr || Host()->IsLive(self); };
  const HRESULT hr = CVLWnd::OnLButtonDown(flags, x, y);
  if (!alive()) return hr;
  // The bar takes focus in its parent before the refused check, so even a refused press focuses
  // it. That call can free the bar, so it is checked again.
  if (Parent() != nullptr) Parent()->SetFocusChild(this, true);
  if (hr == kRefused || !alive()) return hr;
  zone_ = model_.Press(y, Extent());
  return hr;
}

HRESULT CVLScrollBar::OnLButtonUp(uint32_t flags, int32_t x, int32_t y) {
  // Any grab and repeat end before the base handler runs.
  model_.Release();
  return CVLWnd::OnLButtonUp(flags, x, y);
}

HRESULT CVLScrollBar::OnDblClick(uint32_t flags, int32_t x, int32_t y) {
  CVLUiHost::DispatchScope scope(Host());
  const WindowRef self = Host() != nullptr ? Host()->Ref(this) : WindowRef{this, 0};
  const HRESULT hr = CVLWnd::OnDblClick(flags, x, y);
  if (hr != S_OK || (Host() != nullptr && !Host()->IsLive(self))) return hr;
  // A double click presses again at y, so an arrow steps once more at once.
  zone_ = model_.Press(y, Extent());
  // A double click steps once; only a press held down repeats.
  if (zone_ == ScrollBarZone::UpArrow || zone_ == ScrollBarZone::DownArrow) model_.Release();
  return hr;
}

HRESULT CVLScrollBar::OnScroll(int32_t position) {
  // By the time this runs, the model has already stored the position. A bar that takes no input
  // raises no event and does not tell its host window.
  if (!AcceptsInput()) return kRefused;
  CVLUiHost::DispatchScope scope(Host());
  const WindowRef self = Host() != nullptr ? Host()->Ref(this) : WindowRef{this, 0};
  Raise(kEventScroll, WindowEventArgs{}.Int(position));
  if (Host() != nullptr && !Host()->IsLive(self)) return S_OK;
  CVLWnd* owner = HostWindow();
  // The host window hears of the change after the event, and only while the bar and that window
  // both live.
  if (owner != nullptr && (Host() == nullptr || Host()->IsLive(owner))) owner->OnScroll(position);
  return S_OK;
}

// The reference is cleared before it is checked, so a due repeat runs at most once. A bar freed
// since its Draw is skipped, and the class tag check guards the cast.
void RunScrollBarRepeat(CVLUiHost& host) {
  const WindowRef ref = host.Shared().repeatingScrollBar;
  host.Shared().repeatingScrollBar = {};
  if (!host.IsLive(ref) || ref.window->ClassTag() != kTagScrollBar) return;
  CVLUiHost::DispatchScope scope(&host);
  static_cast<CVLScrollBar*>(ref.window)->RunPendingRepeat();
}

}  // namespace VL3D::UI
