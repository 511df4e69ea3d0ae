/*
 * Reads one state's look of a window from a layout element. ReadStateLook makes or fetches the
 * look for the state, then ReadLookAttributes applies the element's attributes: first a "style"
 * copy of another window's look for the same state, then colour, alpha and font tweaks to the
 * parts the look already has. After that the first "font", "bg"/"backgroundimage" and
 * "fg"/"foregroundimage" children replace those parts outright, so child elements win over the
 * attributes.
 */
#include "engine/ui/layout/state_look_reader.h"

#include <strings.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "engine/camera/color.h"
#include "engine/ui/layout/layout_host.h"
#include "engine/ui/layout/layout_loader.h"
#include "engine/ui/layout/word_tables.h"
#include "engine/ui/looks/state_look.h"
#include "engine/ui/window/window.h"

namespace VL3D::UI {
namespace {

// Text with no number also reads as 0, since strtof returns 0; no range is enforced here.
float ParseAlpha(const char* text) {
  float value = std::strtof(text, nullptr);
  return value == value ? value : 0.0f;  // NaN reads as 0
}

// The RGB of a colour text over the alpha byte kept from old.
uint32_t WithRgb(uint32_t old, const char* text) {
  // Example: old 0x80FFFFFF and a colour whose low 24 bits are 0x112233 give 0x80112233.
  return (old & 0xFF000000u) | (ParseColor(nullptr, text) & 0x00FFFFFFu);
}

// std::abs(INT32_MIN) would overflow, so the most negative value maps to INT32_MAX; -5 gives 5.
int32_t Magnitude(int32_t value) {
  return value == INT32_MIN ? INT32_MAX : std::abs(value);
}

// Exactly "0", or "false" in any case; "00" or " 0" are not off.
bool IsOffWord(const char* text) {
  return std::strcmp(text, "0") == 0 || IsFalseWord(text);
}

// Without "face" nothing is read and the look keeps its font; otherwise a fresh description
// replaces the whole font rather than refining it, with weight 700 for a true "bold" and 400
// otherwise.
void ReadFontElement(CVLStateLook& look, const TiXmlElement* element) {
  const char* face = element->Attribute("face");
  if (face == nullptr) return;
  auto font = std::make_unique<CVLFontDesc>();
  font->SetFace(face);
  // The magnitude of the size is used, so "-14" gives 14.
  if (const char* size = element->Attribute("size")) font->size = Magnitude(ParseLayoutInt(size));
  font->italic = IsTrueWord(element->Attribute("italic"));
  font->weight = IsTrueWord(element->Attribute("bold")) ? 700 : 400;
  font->underline = IsTrueWord(element->Attribute("underline"));
  const char* border = element->Attribute("border");
  // A border of "0" or "false" sets no effect; any other value, even a non-number, turns the
  // border on with that width.
  if (border != nullptr && !IsOffWord(border)) {
    font->effect = kEffectBorder;
    font->borderWidth = Magnitude(ParseLayoutInt(border));
    if (const char* color = element->Attribute("bordercolor")) font->effectColor = ParseColor(nullptr, color);
  }
  int32_t dx = 0, dy = 0;
  // The shadow is read after the border, so when both are given the shadow takes the single effect
  // slot and "shadowcolor" overwrites "bordercolor".
  if (ParseOffsetPair(element->Attribute("shadow"), dx, dy) != 0) {
    font->effect = kEffectShadow;
    font->shadowDx = dx;
    font->shadowDy = dy;
    if (const char* color = element->Attribute("shadowcolor")) font->effectColor = ParseColor(nullptr, color);
  }
  // The text colour is assigned in every case, from whatever "color" and "alpha" give, including
  // when they are absent.
  font->textColor = ParseColor(element->Attribute("alpha"), element->Attribute("color"));
  look.font = std::move(font);
}

// The picture of an image element: its first "texture" child.
void ReadTexture(CVLImageLayer& layer, const TiXmlElement* element, const CVLLayoutLoader& loader) {
  // Only the first "texture" child counts; later ones are ignored.
  const TiXmlElement* texture = element->FirstChildElement();
  while (texture != nullptr && strcasecmp(texture->Value(), "texture") != 0) {
    texture = texture->NextSiblingElement();
  }
  if (texture == nullptr) return;
  const char* file = texture->Attribute("file");
  if (file != nullptr && file[0] == '$') file = loader.ImagePath(file);  // unknown: no path
  // If there is no path or SetPath refuses it, no source rectangle is set.
  if (file == nullptr || !layer.SetPath(file)) return;
  // The source stays all zero unless both "left" and "top" are given; "right"/"bottom" win over
  // "width"/"height", and with neither pair right and bottom stay 0. Example: left 10, width 32
  // gives right 42.
  LookRect source{};
  const char* left = texture->Attribute("left");
  const char* top = texture->Attribute("top");
  if (left != nullptr && top != nullptr) {
    source.left = ParseLayoutInt(left);
    source.top = ParseLayoutInt(top);
    const char* right = texture->Attribute("right");
    const char* bottom = texture->Attribute("bottom");
    const char* width = texture->Attribute("width");
    const char* height = texture->Attribute("height");
    if (right != nullptr && bottom != nullptr) {
      source.right = ParseLayoutInt(right);
      source.bottom = ParseLayoutInt(bottom);
    } else if (width != nullptr && height != nullptr) {
      // 64-bit sums: a hostile width cannot wrap the rectangle.
      int64_t r = int64_t{source.left} + ParseLayoutInt(width);
      int64_t b = int64_t{source.top} + ParseLayoutInt(height);
      source.right = static_cast<int32_t>(std::clamp<int64_t>(r, INT32_MIN, INT32_MAX));
      source.bottom = static_cast<int32_t>(std::clamp<int64_t>(b, INT32_MIN, INT32_MAX));
    }
  }
  layer.SetSource(source);
}

std::unique_ptr<CVLImageLayer> ReadImageElement(const TiXmlElement* element, const CVLLayoutLoader& loader) {
  auto layer = std::make_unique<CVLImageLayer>();
  // "position" is preferred; "pos" is read only when it is absent.
  const char* mode = element->Attribute("position");
  if (mode == nullptr) mode = element->Attribute("pos");
  layer->mode = ParseImageModeName(mode);
  if (const char* align = element->Attribute("align")) layer->SetAlign(ParseAlignName(align));
  // Both "align" and "valign" go through the same SetAlign, valign after align.
  if (const char* valign = element->Attribute("valign")) layer->SetAlign(ParseAlignName(valign));
  const char* color = element->Attribute("color");
  const char* alpha = element->Attribute("alpha");
  // The colour is changed only when one of the two is present, so a plain image keeps the layer's
  // own colour.
  if (color != nullptr || alpha != nullptr) layer->color = ParseColor(alpha, color);
  ReadTexture(*layer, element, loader);
  return layer;
}

// The style copy comes first so the attributes below refine it rather than being overwritten by
// it.
void ReadLookAttributes(CVLStateLook& look, int32_t state, const TiXmlElement* element, ILayoutHost& host) {
  if (const char* style = element->Attribute("style")) {
    CVLWnd* source = host.FindStyle(style);
    CVLStateLook* from = source != nullptr ? source->Look(state) : nullptr;
    // The copy is taken only when the style window has a look for this state, and a style naming
    // this very look is skipped; only font, background and foreground move over.
    if (from != nullptr && from != &look) {
      std::unique_ptr<CVLStateLook> copy = from->Copy();
      look.font = std::move(copy->font);
      look.background = std::move(copy->background);
      look.foreground = std::move(copy->foreground);
    }
  }
  CVLImageLayer* bg = look.background.get();
  CVLImageLayer* fg = look.foreground.get();
  CVLFontDesc* font = look.font.get();
  const char* v = nullptr;
  // Each tweak needs the part to exist already: a "bgcolor" on a look with no background does
  // nothing.
  if ((v = element->Attribute("bgcolor")) && bg) bg->color = WithRgb(bg->color, v);
  if ((v = element->Attribute("fgcolor")) && fg) fg->color = WithRgb(fg->color, v);
  if ((v = element->Attribute("bgalpha")) && bg) bg->color = ColorSetAlpha(bg->color, ParseAlpha(v));
  if ((v = element->Attribute("fgalpha")) && fg) fg->color = ColorSetAlpha(fg->color, ParseAlpha(v));
  // The font attributes only refine an existing font; none of them creates one.
  if (font == nullptr) return;
  if ((v = element->Attribute("fontface"))) font->SetFace(v);
  if ((v = element->Attribute("fontsize"))) {
    int32_t size = ParseLayoutInt(v);
    // A size of 0, including a non-number, becomes 12; negative sizes are kept as given.
    font->size = size == 0 ? 12 : size;
  }
  if ((v = element->Attribute("fontcolor"))) font->textColor = WithRgb(font->textColor, v);
  if ((v = element->Attribute("fontalpha"))) font->textColor = ColorSetAlpha(font->textColor, ParseAlpha(v));
  if ((v = element->Attribute("fontbold"))) font->weight = IsTrueWord(v) ? 700 : 400;
  if ((v = element->Attribute("fontitalic"))) font->italic = IsTrueWord(v);
  // "0" or "false" clears only a border effect, leaving a shadow alone; any other value selects
  // the border with that width.
  if ((v = element->Attribute("fontborder"))) {
    if (IsOffWord(v)) {
      if (font->effect == kEffectBorder) font->effect = kEffectNone;
    } else {
      font->effect = kEffectBorder;
      font->borderWidth = ParseLayoutInt(v);
    }
  }
  // Read after "fontborder", so the colour applies only when the border is the effect now in
  // force.
  if ((v = element->Attribute("fontbordercolor")) && font->effect == kEffectBorder) {
    font->effectColor = ParseColor(nullptr, v);
  }
  if ((v = element->Attribute("fontshadow"))) {
    int32_t dx = 0, dy = 0;
    // An unparsable shadow clears only a shadow effect; a parsed one replaces a border.
    if (ParseOffsetPair(v, dx, dy) != 0) {
      font->effect = kEffectShadow;
      font->shadowDx = dx;
      font->shadowDy = dy;
    } else if (font->effect == kEffectShadow) {
      font->effect = kEffectNone;
    }
  }
  if ((v = element->Attribute("fontshadowcolor")) && font->effect == kEffectShadow) {
    font->effectColor = ParseColor(nullptr, v);
  }
}

}  // namespace

void ReadStateLook(CVLWnd& window, int32_t state, const TiXmlElement* element, ILayoutHost& host,
                   const CVLLayoutLoader& loader) {
  CVLStateLook* look = window.MakeLook(state);
  // Nothing is read when MakeLook gives no look for the state.
  if (look == nullptr) return;
  ReadLookAttributes(*look, state, element, host);
  bool fontRead = false, backgroundRead = false, foregroundRead = false;
  // Only the first of each kind is read; repeated "font", background or foreground children are
  // ignored.
  for (const TiXmlElement* e = element->FirstChildElement(); e != nullptr; e = e->NextSiblingElement()) {
    const char* name = e->Value();
    if (!fontRead && strcasecmp(name, "font") == 0) {
      fontRead = true;
      ReadFontElement(*look, e);
    } else if (!backgroundRead && (strcasecmp(name, "bg") == 0 || strcasecmp(name, "backgroundimage") == 0)) {
      backgroundRead = true;
      look->background = ReadImageElement(e, loader);
    } else if (!foregroundRead && (strcasecmp(name, "fg") == 0 || strcasecmp(name, "foregroundimage") == 0)) {
      foregroundRead = true;
      look->foreground = ReadImageElement(e, loader);
    }
  }
  // The window's fonts are made again at its next preparation.
  window.SetResourcesPrepared(false);
}

}  // namespace VL3D::UI
