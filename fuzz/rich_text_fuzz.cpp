// Rich-text markup reaches the parser from other users' chat. The input is
// the markup as UTF-16 units; the document must keep its bounds (no 0 unit
// in a text, links and elements that name each other, bounded sizes and
// effects) and hand every font and texture reference back; laid out at a
// few widths, every character shows exactly once, in order, and no piece is
// wider than the row.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include <vector>

#include "engine/ui/rich/rich_layout.h"
#include "engine/ui/rich/rich_parser.h"
#include "tests/engine/ui/rich/rich_fakes.h"

namespace {

// Aborts rather than trapping; either way the fuzzer sees a crash.
void Check(bool condition) {
  if (!condition) std::abort();
}

// Checks the cross-references both ways: an element's link is -1 or an index into links, and each
// element a link lists must exist and point back to that link.
void CheckDocument(const VL3D::UI::RichDocument& document) {
  using namespace VL3D::UI;
  Check(document.paragraphs.size() <= kRichMaxListSize && document.links.size() <= kRichMaxListSize);
  for (const RichParagraph& paragraph : document.paragraphs) {
    Check(paragraph.elements.size() <= kRichMaxListSize);
    for (const auto& element : paragraph.elements) {
      Check(element->link >= -1 && element->link < static_cast<int32_t>(document.links.size()));
      if (element->kind == kRichElementText) {
        const auto& text = static_cast<const RichTextElement&>(*element);
        // A text element may not hold a zero unit anywhere.
        Check(text.text.View().find(u'\0') == std::u16string_view::npos);
        Check(text.style.borderWidth >= -kRichMaxEffectPixels &&
              text.style.borderWidth <= kRichMaxEffectPixels);
        Check(text.style.shadowX >= -kRichMaxEffectPixels && text.style.shadowX <= kRichMaxEffectPixels);
        Check(text.style.shadowY >= -kRichMaxEffectPixels && text.style.shadowY <= kRichMaxEffectPixels);
      } else {
        const auto& image = static_cast<const RichImageElement&>(*element);
        Check(image.width >= 1 && image.width <= kRichMaxImageSide);
        Check(image.height >= 1 && image.height <= kRichMaxImageSide);
      }
    }
  }
  for (const RichLink& link : document.links) {
    for (const RichElementRef& ref : link.elements) {
      Check(ref.paragraph >= 0 && ref.paragraph < static_cast<int32_t>(document.paragraphs.size()));
      const auto& elements = document.paragraphs[ref.paragraph].elements;
      Check(ref.element >= 0 && ref.element < static_cast<int32_t>(elements.size()));
      // The element must name this very link, so a link cannot list another link's elements.
      Check(elements[ref.element]->link == link.index);
    }
  }
}

// Lays the document out at one width and checks the rows: below kRichMinLayoutWidth no paragraph
// may have rows. next[i] holds the first character the next piece of text element i must start at,
// so pieces cover the text in order with no gap or overlap. Example: a 5-character text split as
// [0,2] then [3,4] moves next from 0 to 3 to 5, equal to its length.
void CheckLayout(VL3D::UI::RichDocument& document, int32_t width) {
  using namespace VL3D::UI;
  LayoutRichDocument(document, width, 5);
  for (const RichParagraph& paragraph : document.paragraphs) {
    if (width < kRichMinLayoutWidth) {
      Check(paragraph.rows.empty());
      continue;
    }
    std::vector<int32_t> next(paragraph.elements.size(), 0);
    for (const RichRow& row : paragraph.rows) {
      for (const RichPiece& piece : row.pieces) {
        Check(piece.width >= 0 && piece.width <= width && piece.height <= row.height);
        Check(piece.element >= 0 && piece.element < static_cast<int32_t>(paragraph.elements.size()));
        // Image pieces have no character range, so only their width, height and element index are
        // checked.
        if (paragraph.elements[piece.element]->kind != kRichElementText) continue;
        Check(piece.first == next[piece.element] && piece.last >= piece.first);
        next[piece.element] = piece.last + 1;
      }
    }
    for (size_t i = 0; i < paragraph.elements.size(); ++i) {
      if (paragraph.elements[i]->kind != kRichElementText) continue;
      Check(next[i] == static_cast<const RichTextElement&>(*paragraph.elements[i]).text.Length());
    }
  }
}

}  // namespace

// Markup is built from little-endian byte pairs, dropping an odd last byte. Example: bytes 0x41
// 0x00 give u'A'.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::u16string markup;
  for (size_t i = 0; i + 1 < size; i += 2)
    markup.push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
  orv::test::RichFakeResources resources;
  VL3D::UI::RichStyle base;
  std::strcpy(base.face, "Arial");
  {
    VL3D::UI::RichDocument document = VL3D::UI::ParseRichText(markup, &base, 5, resources);
    CheckDocument(document);
    // The same document is laid out again at each width; each check looks only at the rows the
    // latest layout left.
    for (int32_t width : {1, 2, 37, 300}) CheckLayout(document, width);
  }
  Check(resources.HeldReferences() == 0);
  return 0;
}
