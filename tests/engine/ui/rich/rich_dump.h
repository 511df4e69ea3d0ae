// A one-line dump of a rich document for test tables. Paragraphs are
// "P<align>{...}" with align L, C or R; text elements are the quoted text
// followed by what differs from the base style (12 px, weight 400, black,
// no effect): "b", "i", "s<size>", "#RRGGBB", "border<w>#RRGGBB",
// "shadow<x>,<y>#RRGGBB"; images are "[img <src> <w>x<h>]" with "?" when the
// size is pending and "#AARRGGBB" when not opaque white; "@<n>" is the link.
#pragma once
#include <cstdio>
#include <string>

#include "engine/ui/rich/rich_document.h"

namespace orv::test {

inline std::string RichUtf8(std::u16string_view text) {
  std::string out;
  for (char16_t unit : text) {
    if (unit < 0x80) {
      out.push_back(static_cast<char>(unit));
    } else {
      char buffer[12];
      std::snprintf(buffer, sizeof buffer, "\\u%04X", unsigned{unit});
      out += buffer;
    }
  }
  return out;
}

inline std::string RichHex(uint32_t value, int digits) {
  char buffer[12];
  std::snprintf(buffer, sizeof buffer, "#%0*X", digits, value);
  return buffer;
}

inline std::string DumpRichElement(const VL3D::UI::RichElement& element) {
  using namespace VL3D::UI;
  std::string out;
  if (element.kind == kRichElementText) {
    const auto& text = static_cast<const RichTextElement&>(element);
    const RichStyle& s = text.style;
    out = "\"" + RichUtf8(text.text.View()) + "\"";
    if (s.weight == 700) out += " b";
    if (s.italic) out += " i";
    if (s.size != 12) out += " s" + std::to_string(s.size);
    if (s.color != 0xFF000000u) out += " " + RichHex(s.color & 0xFFFFFF, 6);
    if (s.effect == kRichEffectBorder)
      out += " border" + std::to_string(s.borderWidth) + RichHex(s.effectColor & 0xFFFFFF, 6);
    if (s.effect == kRichEffectShadow)
      out += " shadow" + std::to_string(s.shadowX) + "," + std::to_string(s.shadowY) +
             RichHex(s.effectColor & 0xFFFFFF, 6);
  } else {
    const auto& image = static_cast<const RichImageElement&>(element);
    out = "[img " + RichUtf8(image.source) + " " + std::to_string(image.width) + "x" +
          std::to_string(image.height) + (image.sizePending ? "?" : "");
    if (image.color != 0xFFFFFFFFu) out += " " + RichHex(image.color, 8);
    out += "]";
  }
  if (element.link >= 0) out += " @" + std::to_string(element.link);
  return out;
}

inline std::string DumpRich(const VL3D::UI::RichDocument& document) {
  std::string out;
  for (const auto& paragraph : document.paragraphs) {
    if (!out.empty()) out += " ";
    out += "P";
    out += paragraph.align == VL3D::UI::kRichAlignCenter  ? "C"
           : paragraph.align == VL3D::UI::kRichAlignRight ? "R"
                                                          : "L";
    out += "{";
    for (size_t i = 0; i < paragraph.elements.size(); ++i) {
      if (i > 0) out += " | ";
      out += DumpRichElement(*paragraph.elements[i]);
    }
    out += "}";
  }
  return out;
}

}  // namespace orv::test
