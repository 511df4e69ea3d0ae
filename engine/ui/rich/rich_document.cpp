/*
 * Frees what rich elements hold: a text element drops its font through SetFont(nullptr), and an
 * image element releases its texture reference.
 */
#include "engine/ui/rich/rich_document.h"

#include "engine/gfx/measuring_font.h"
#include "engine/object/base_object.h"

namespace VL3D::UI {

RichTextElement::~RichTextElement() {
  SetFont(nullptr);
}

void RichTextElement::SetFont(CVLMeasuringFont* newFont) {
  if (newFont == font) return;
  CVLMeasuringFont* old = font;
  font = newFont;
  text.SetFont(newFont);
  // The old font is released only after the text buffer has moved to the new one.
  if (old != nullptr) old->Release();
}

RichImageElement::~RichImageElement() {
  if (texture != nullptr) texture->Release();
}

}  // namespace VL3D::UI
