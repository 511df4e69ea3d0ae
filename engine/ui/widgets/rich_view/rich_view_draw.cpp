// Drawing of the rows: text pieces with their element's font, colour and
// effect standing on the row's bottom line, images tinted and cut to the
// rows' area, link backgrounds filled behind hovered text.
#include <algorithm>

#include "engine/gfx/sprite_font.h"
#include "engine/ui/looks/state_look.h"
#include "engine/ui/looks/ui_painter.h"
#include "engine/ui/looks/ui_resources.h"
#include "engine/ui/widgets/rich_view/rich_view.h"
#include "engine/ui/widgets/scroll_bar/scroll_bar.h"
#include "engine/ui/window/window_host.h"

namespace VL3D::UI {

namespace {

// Left, bottom, one line, unclipped.
constexpr uint32_t kPieceTextFormat = 0x0008 | 0x0020 | 0x0100;

}  // namespace

// Draws one placed piece by the type of its element. A text element draws its run of UTF-16 units
// from first to last. An image element either finishes its pending size and draws nothing this
// frame, or draws the part of its texture that lies between the clip lines. A piece whose element
// index lies past the paragraph's elements draws nothing.
void CVLRichView::DrawPiece(IUiPainter& painter, const PlacedPiece& placed, float alpha) {
  auto& elements = document_.paragraphs[static_cast<size_t>(placed.paragraph)].elements;
  const size_t index = static_cast<size_t>(placed.piece->element);
  if (index >= elements.size()) return;
  const Rect& r = placed.rect;
  if (auto* text = dynamic_cast<RichTextElement*>(elements[index].get())) {
    // Text is drawn whole or not at all.
    if (r.top < placed.clipTop || r.bottom > placed.clipBottom) return;
    const int32_t first = placed.piece->first;
    const int32_t count = placed.piece->last - first + 1;
    // Keeps the run inside the text. Example: first 3 and last 5 give count 3, units 3..5, which
    // draw only when the text has at least 6 units.
    if (first < 0 || count < 1 || first + count > text->text.Length()) return;
    if (text->drawHasBackground) painter.FillRect(r, ScaleAlpha(text->drawBackground, alpha));
    auto* font = dynamic_cast<CVLSpriteFont*>(text->font);
    const uint32_t color = ScaleAlpha(text->drawColor, alpha);
    const uint32_t effectColor = ScaleAlpha(text->style.effectColor, alpha);
    const char16_t* units = text->text.Text() + first;
    if (text->style.effect == kRichEffectShadow) {
      painter.DrawTextShadowed(font, units, count, r, kPieceTextFormat, color, text->style.shadowX,
                               text->style.shadowY, effectColor);
    } else if (text->style.effect == kRichEffectBorder) {
      painter.DrawTextOutlined(font, units, count, r, kPieceTextFormat, color, effectColor,
                               text->style.borderWidth);
    } else {
      // With no effect the text still goes through the outlined call, with the plain outline
      // colour and a width of 0.
      painter.DrawTextOutlined(font, units, count, r, kPieceTextFormat, color,
                               ScaleAlpha(kPlainTextOutline, alpha), 0);
    }
    return;
  }
  auto* image = dynamic_cast<RichImageElement*>(elements[index].get());
  if (image == nullptr || image->texture == nullptr) return;
  // Until the texture reports its size the image is not drawn. Once it does, each side is capped
  // at kRichMaxImageSide. If contentChanged_ is not yet set, it is set and the link handler, when
  // there is one, is asked to queue a layout; while it stays set, further images do not queue
  // again.
  if (image->sizePending) {
    int32_t width = 0, height = 0;
    if (ParseResources().TextureSize(image->texture, width, height)) {
      image->width = std::min(width, kRichMaxImageSide);
      image->height = std::min(height, kRichMaxImageSide);
      image->sizePending = false;
      if (!contentChanged_) {
        contentChanged_ = true;
        if (IRichLinkHandler* handler = LinkHandler()) handler->QueueRichLayout(*this);
      }
    }
    // Returns even after the size was read, so the image first draws on a later call, after the
    // new layout.
    return;
  }
  IUiTexture* texture = CVLRichViewResources::UiTexture(image->texture);
  if (texture == nullptr || !texture->MakeReady()) return;
  const int32_t top = std::max(r.top, placed.clipTop);
  const int32_t bottom = std::min(r.bottom, placed.clipBottom);
  const int32_t boxHeight = r.bottom - r.top;
  if (bottom <= top || boxHeight <= 0 || r.right <= r.left) return;
  // A cut image shows the matching part of its picture.
  const int64_t imageHeight = texture->ImageHeight();
  // Source rows are scaled in 64 bits. Example: a box 100 high cut to its rows 20..100, over a
  // picture 50 high, reads source rows 50*20/100 = 10 to 50*100/100 = 50.
  const Rect source{0, static_cast<int32_t>(imageHeight * (top - r.top) / boxHeight),
                    static_cast<int32_t>(texture->ImageWidth()),
                    static_cast<int32_t>(imageHeight * (bottom - r.top) / boxHeight)};
  painter.DrawImageStretched(*texture, imageTime_, source, Rect{r.left, top, r.right, bottom},
                             ScaleAlpha(image->color, alpha));
}

// Lays out pending content before the base window draws. It then checks that the view still lives
// and is visible, because the base draw can run handlers that free or hide it. Pieces draw at the
// view's effective alpha, and nothing draws at or below kAlphaEpsilon.
void CVLRichView::Draw(IUiPainter& painter, float dt) {
  if (!IsVisible()) return;
  CVLUiHost::DispatchScope scope(Host());
  const WindowRef self = Host() != nullptr ? Host()->Ref(this) : WindowRef{this, 0};
  // Images whose size arrived since the last frame are laid out now.
  UpdateContentLayout();
  CVLWnd::Draw(painter, dt);
  if ((Host() != nullptr && !Host()->IsLive(self)) || !IsVisible()) return;
  const float alpha = EffectiveAlpha();
  if (alpha <= kAlphaEpsilon) return;
  // imageTime_ moves only on a positive dt; it is the animation time every image's stretched draw
  // receives.
  if (dt > 0.0f) imageTime_ += dt;
  ForEachPlacedPiece([&](const PlacedPiece& placed) {
    DrawPiece(painter, placed, alpha);
    return true;
  });
  // The bar takes the view's visual state each frame unless it is pressed, which keeps a drag's
  // pressed look. Its alpha and target alpha are set to the view's, with its fade set steady.
  if (BarShown()) {
    if (bar_->VisualStateValue() != kStatePressed) bar_->SetVisualState(VisualStateValue());
    bar_->SetAlpha(alpha);
    bar_->SetTargetAlpha(alpha);
    bar_->SetFadeState(kFadeSteady);
    bar_->Draw(painter, dt);
  }
}

}  // namespace VL3D::UI
