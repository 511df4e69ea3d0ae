// The looks of CVLWnd: look selection, the layer and font setters, style
// copies and the lazy preparation of textures and fonts.
#include <cstring>

#include "engine/gfx/sprite_font.h"
#include "engine/ui/looks/state_look.h"
#include "engine/ui/looks/ui_resources.h"
#include "engine/ui/window/window.h"

namespace VL3D::UI {
namespace {

// States run from 0 to kStateCount - 1; every setter checks this before indexing looks_.
bool ValidState(int32_t state) {
  return state >= 0 && state < kStateCount;
}

// Returns the slot itself, so callers can reset it or move a new layer into it.
std::unique_ptr<CVLImageLayer>& LayerSlot(CVLStateLook& look, bool background) {
  return background ? look.background : look.foreground;
}

}  // namespace

IUiResources* CVLWnd::Resources() const {
  return host_ != nullptr ? host_->Resources() : nullptr;
}

// A look is made on first need and owned by looks_ until FreeLooks or CopyStyle deletes it; an
// invalid state gives null.
CVLStateLook* CVLWnd::MakeLook(int32_t state) {
  if (!ValidState(state)) return nullptr;
  if (looks_[state] == nullptr) looks_[state] = new CVLStateLook;
  return looks_[state];
}

void CVLWnd::FreeLooks() {
  for (CVLStateLook*& look : looks_) {
    delete look;
    look = nullptr;
  }
}

// Each layer falls back to the normal look on its own: a look holding only a foreground draws the
// normal look's background.
void CVLWnd::ChosenLayers(CVLImageLayer*& background, CVLImageLayer*& foreground) const {
  const CVLStateLook* normal = looks_[kStateNormal];
  const CVLStateLook* chosen =
      ValidState(visualState_) && looks_[visualState_] ? looks_[visualState_] : normal;
  background = chosen && chosen->background ? chosen->background.get()
               : normal                     ? normal->background.get()
                                            : nullptr;
  foreground = chosen && chosen->foreground ? chosen->foreground.get()
               : normal                     ? normal->foreground.get()
                                            : nullptr;
}

// A chosen look without a font falls back to the normal look's font.
CVLFontDesc* CVLWnd::ChosenFont() const {
  const CVLStateLook* normal = looks_[kStateNormal];
  const CVLStateLook* chosen =
      ValidState(visualState_) && looks_[visualState_] ? looks_[visualState_] : normal;
  if (chosen && chosen->font) return chosen->font.get();
  return normal ? normal->font.get() : nullptr;
}

void CVLWnd::SetLayer(int32_t state, bool background, const char* path, const Rect& source, int32_t mode,
                      uint32_t align1, uint32_t align2, uint32_t color, bool fromProgramFolder) {
  if (!ValidState(state)) return;
  // An empty path clears that layer without creating a look for the state.
  if (path == nullptr || path[0] == '\0') {
    if (looks_[state] != nullptr) LayerSlot(*looks_[state], background).reset();
    return;
  }
  CVLStateLook* look = MakeLook(state);
  // The new layer is built and loaded in full before it replaces the old one in the slot.
  auto layer = std::make_unique<CVLImageLayer>();
  layer->SetPath(path);
  layer->SetSource(source);
  layer->mode = mode;
  layer->color = color;
  // Both alignment values go through SetAlign, one after the other.
  layer->SetAlign(align1);
  layer->SetAlign(align2);
  // PrepareResources, by contrast, drops a layer whose Reload fails.
  layer->Reload(Resources(), fromProgramFolder);
  LayerSlot(*look, background) = std::move(layer);
}

void CVLWnd::SetBG(int32_t state, const char* path, const Rect& source, int32_t mode, uint32_t align1,
                   uint32_t align2, uint32_t color, bool fromProgramFolder) {
  SetLayer(state, true, path, source, mode, align1, align2, color, fromProgramFolder);
}

void CVLWnd::SetFG(int32_t state, const char* path, const Rect& source, int32_t mode, uint32_t align1,
                   uint32_t align2, uint32_t color, bool fromProgramFolder) {
  SetLayer(state, false, path, source, mode, align1, align2, color, fromProgramFolder);
}

void CVLWnd::SetLayerAlign(uint32_t align, int32_t state, bool background) {
  if (!ValidState(state) || looks_[state] == nullptr) return;
  // Only an existing layer is realigned; no look or layer is created.
  if (auto& layer = LayerSlot(*looks_[state], background)) layer->SetAlign(align);
}

void CVLWnd::GetLayerSize(int32_t state, bool background, int32_t& width, int32_t& height) const {
  // Width and height stay zero until a texture is held, and ImageWidth also reads 0 until its load
  // has ended.
  width = height = 0;
  if (!ValidState(state) || looks_[state] == nullptr) return;
  const auto& layer = LayerSlot(*looks_[state], background);
  if (!layer || layer->texture == nullptr) return;
  width = static_cast<int32_t>(layer->texture->ImageWidth());
  height = static_cast<int32_t>(layer->texture->ImageHeight());
}

void CVLWnd::SetLayerStyle(const char* windowName, int32_t state, bool background) {
  if (!ValidState(state) || host_ == nullptr) return;
  CVLWnd* source = host_->FindStyleWindow(windowName);
  if (source == nullptr) return;
  // Only a background copy takes the source's insets, which DrawNinePart uses with the background.
  if (background)
    SetImageInsets(source->insets_[0], source->insets_[1], source->insets_[2], source->insets_[3]);
  CVLStateLook* look = MakeLook(state);
  auto& slot = LayerSlot(*look, background);
  // The slot is emptied first, so a source without that layer leaves this state without one too.
  slot.reset();
  CVLStateLook* theirs = source->looks_[state];
  if (theirs == nullptr || !LayerSlot(*theirs, background)) return;
  slot = LayerSlot(*theirs, background)->Copy();
  slot->Reload(Resources());
}

void CVLWnd::SetFont(int32_t state, const char* face, int32_t size, bool italic, uint32_t weight,
                     uint32_t color, bool underline) {
  if (!ValidState(state)) return;
  if (face == nullptr || face[0] == '\0') {
    if (looks_[state] != nullptr) looks_[state]->font.reset();
    return;
  }
  CVLStateLook* look = MakeLook(state);
  auto font = std::make_unique<CVLFontDesc>();
  font->SetFace(face);
  // A negative size counts by its magnitude: -12 becomes 12.
  font->size = size < 0 ? -size : size;
  font->italic = italic;
  font->weight = weight;
  font->underline = underline;
  font->textColor = color;
  font->Remake(Resources());
  look->font = std::move(font);
}

void CVLWnd::SetFontBold(int32_t state, bool bold) {
  if (!ValidState(state) || looks_[state] == nullptr || !looks_[state]->font) return;
  CVLFontDesc& font = *looks_[state]->font;
  // Bold maps to weight 700 and regular to 400; an unchanged weight skips the Remake.
  uint32_t weight = bold ? 700 : 400;
  if (font.weight == weight) return;
  font.weight = weight;
  font.Remake(Resources());
}

void CVLWnd::SetFontItalic(int32_t state, bool italic) {
  if (!ValidState(state) || looks_[state] == nullptr || !looks_[state]->font) return;
  CVLFontDesc& font = *looks_[state]->font;
  if (font.italic == italic) return;
  font.italic = italic;
  font.Remake(Resources());
}

void CVLWnd::SetFontSize(int32_t state, int32_t size) {
  if (size < 1 || !ValidState(state) || looks_[state] == nullptr || !looks_[state]->font) return;
  CVLFontDesc& font = *looks_[state]->font;
  // These font setters remake the font only when the value really changes.
  if (font.size == size) return;
  font.size = size;
  font.Remake(Resources());
}

void CVLWnd::SetFontStyle(const char* windowName, int32_t state) {
  if (!ValidState(state) || host_ == nullptr) return;
  CVLWnd* source = host_->FindStyleWindow(windowName);
  if (source == nullptr) return;
  CVLStateLook* look = MakeLook(state);
  look->font.reset();
  CVLStateLook* theirs = source->looks_[state];
  if (theirs == nullptr || !theirs->font) return;
  look->font = theirs->font->Copy();
  look->font->Remake(Resources());
}

void CVLWnd::SetFontShadow(int32_t state, uint32_t color, int32_t dx, int32_t dy) {
  if (!ValidState(state) || looks_[state] == nullptr || !looks_[state]->font) return;
  CVLFontDesc& font = *looks_[state]->font;
  // The effect needs no Remake, because DrawWindowText applies it at draw time.
  font.effect = kEffectShadow;
  // The top byte of the effect color is always set, whatever the caller passes.
  font.effectColor = color | 0xFF000000u;
  font.shadowDx = dx;
  font.shadowDy = dy;
}

void CVLWnd::SetFontBorder(int32_t state, uint32_t color, int32_t width) {
  if (!ValidState(state) || looks_[state] == nullptr || !looks_[state]->font) return;
  CVLFontDesc& font = *looks_[state]->font;
  font.effect = kEffectBorder;
  font.effectColor = color | 0xFF000000u;
  font.borderWidth = width;
}

void CVLWnd::ApplyStyle(const char* styleName) {
  if (host_ == nullptr) return;
  if (CVLWnd* style = host_->FindStyleWindow(styleName)) CopyStyle(style);
}

void CVLWnd::CopyStyle(const CVLWnd* source) {
  // Copying from itself is refused, because the loop below would delete a look and then copy from
  // it.
  if (source == nullptr || source == this) return;
  cursorType_ = source->cursorType_;
  fadeIn_ = source->fadeIn_;
  fadeOut_ = source->fadeOut_;
  targetAlpha_ = source->targetAlpha_;
  autofocus_ = source->autofocus_;
  textAlign_ = source->textAlign_;
  textFlags_ = source->textFlags_;
  textFormat_ = source->textFormat_;
  textMarginX_ = source->textMarginX_;
  textMarginY_ = source->textMarginY_;
  std::memcpy(insets_, source->insets_, sizeof(insets_));
  SetWindowRect(rect_);
  pressedOffset_ = source->pressedOffset_;
  // Only the states the source defines are replaced; this window's other looks stay.
  for (int32_t state = 0; state < kStateCount; ++state) {
    if (source->looks_[state] == nullptr) continue;
    delete looks_[state];
    looks_[state] = source->looks_[state]->Copy().release();
  }
  // Clearing prepared_ lets the next PrepareResources load the copied textures and fonts.
  prepared_ = false;
}

void CVLWnd::PrepareResources(IUiResources* resources) {
  // Runs once; CopyStyle clears prepared_ to make it run again.
  if (prepared_) return;
  for (CVLStateLook* look : looks_) {
    if (look == nullptr) continue;
    // A layer whose texture cannot be reloaded is dropped, so drawing falls back to the normal
    // look's layer.
    if (look->background && !look->background->Reload(resources)) look->background.reset();
    if (look->foreground && !look->foreground->Reload(resources)) look->foreground.reset();
    if (look->font) look->font->Remake(resources);
  }
  // With no fade-in, the alpha goes straight to the target; otherwise a visible window starts
  // fading in from the alpha it has.
  if (fadeIn_ <= 0.0f) {
    alpha_ = targetAlpha_;
  } else if (visible_) {
    fadeState_ = kFadingIn;
  }
  prepared_ = true;
}

}  // namespace VL3D::UI
