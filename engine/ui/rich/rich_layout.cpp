/*
 * Lays out paragraphs into rows, filling each row greedily from the left. ParagraphLayout walks
 * one paragraph's elements in order, appending pieces to the last row and tracking the used width.
 * Text is cut after the last character whose right edge still fits. An image moves to a new row
 * when it does not fit, and takes a row of its own when it is nearly as wide as the layout. A row
 * is as tall as its tallest piece, a paragraph as tall as its rows summed, and the sums are
 * clamped to INT32_MAX.
 */
#include "engine/ui/rich/rich_layout.h"

#include <algorithm>
#include <limits>

namespace VL3D::UI {
namespace {

// A piece never ends between the two units of a surrogate pair.
int32_t WholeCluster(const CVLTextBuffer& text, int32_t last) {
  // If unit 5 is a high surrogate and unit 6 a low one, a piece that would end at 5 ends at 6
  // instead.
  const char16_t* units = text.Text();
  const bool high = units[last] >= 0xD800 && units[last] <= 0xDBFF;
  const bool lowNext = last + 1 < text.Length() && units[last + 1] >= 0xDC00 && units[last + 1] <= 0xDFFF;
  return high && lowNext ? last + 1 : last;
}

int32_t SaturatedSum(int64_t sum) {
  return static_cast<int32_t>(std::min<int64_t>(sum, std::numeric_limits<int32_t>::max()));
}

class ParagraphLayout {
 public:
  ParagraphLayout(RichParagraph& paragraph, int32_t width, int32_t lineSpacing)
      : paragraph_(paragraph), width_(width), lineSpacing_(lineSpacing) {}

  void Run() {
    paragraph_.rows.clear();
    NewRow(paragraph_.firstRowMinHeight);
    for (size_t i = 0; i < paragraph_.elements.size(); ++i) {
      RichElement& element = *paragraph_.elements[i];
      if (element.kind == kRichElementText) {
        PlaceText(static_cast<int32_t>(i), static_cast<RichTextElement&>(element));
      } else {
        PlaceImage(static_cast<int32_t>(i), static_cast<RichImageElement&>(element));
      }
    }
    auto& rows = paragraph_.rows;
    // Drops the empty last row left by the NewRow after a full-width piece, but the first row
    // always stays.
    if (rows.size() > 1 && rows.back().height < 1) rows.pop_back();
    int64_t height = 0;
    for (const RichRow& row : rows) height += row.height;
    paragraph_.height = SaturatedSum(height);
  }

 private:
  void NewRow(int32_t minimumHeight) {
    paragraph_.rows.push_back({{}, minimumHeight});
    used_ = 0;
  }
  RichRow& Row() { return paragraph_.rows.back(); }
  void Add(const RichPiece& piece) {
    Row().pieces.push_back(piece);
    Row().height = std::max(Row().height, piece.height);
    // used_ is capped at width_, so the rest of the row is never negative.
    used_ = std::min<int64_t>(int64_t{used_} + piece.width, width_);
  }

  void PlaceText(int32_t index, RichTextElement& element) {
    CVLTextBuffer& text = element.text;
    const int32_t length = text.Length();
    const int32_t height = element.style.size + lineSpacing_;
    int32_t first = 0;
    while (first < length) {
      const int32_t rest = width_ - used_;
      const int32_t left = text.CPtoX(first, false);
      int32_t last = 0;
      bool trailing = false;
      // XtoCP finds the character under the row's right edge, and the loop below steps back until
      // that character's right edge fits. With left 40 and rest 100, the piece ends at the last
      // character ending by x 140.
      text.XtoCP(left + rest, last, trailing);
      while (last >= first && text.CPtoX(last, true) - left > rest) --last;
      // When nothing fits, a row that already has pieces wraps and the same text is tried again.
      // An empty row takes one character anyway, so the loop always advances.
      if (last < first) {
        if (!Row().pieces.empty()) {
          NewRow(0);
          continue;
        }
        // One character on its own row counts the whole width.
        last = WholeCluster(text, first);
        Add({index, first, last, width_, height});
        NewRow(0);
        first = last + 1;
        continue;
      }
      last = WholeCluster(text, last);
      Add({index, first, last, text.CPtoX(last, true) - left, height});
      first = last + 1;
      // Text remains only when it did not fit, so the next piece starts a new row.
      if (first < length) NewRow(0);
    }
  }

  void PlaceImage(int32_t index, const RichImageElement& image) {
    const int32_t height = image.height + lineSpacing_;
    // An image within 2 pixels of the width takes a whole row: at width 200, an image 198 wide
    // gets its own row.
    if (image.width >= width_ - 2) {
      if (!Row().pieces.empty()) NewRow(0);
      Add({index, 0, 0, width_, height});
      NewRow(0);
      return;
    }
    if (image.width > width_ - used_) NewRow(0);
    Add({index, 0, 0, image.width, height});
  }

  RichParagraph& paragraph_;
  int32_t width_;
  int32_t lineSpacing_;
  int32_t used_ = 0;
};

}  // namespace

int32_t LayoutRichDocument(RichDocument& document, int32_t width, int32_t lineSpacing) {
  return LayoutRichParagraphs(document, 0, width, lineSpacing);
}

int32_t LayoutRichParagraphs(RichDocument& document, size_t first, int32_t width, int32_t lineSpacing) {
  int64_t content = 0;
  for (size_t i = 0; i < document.paragraphs.size(); ++i) {
    RichParagraph& paragraph = document.paragraphs[i];
    // Paragraphs before first keep their rows; only their stored height is added.
    if (i < first) {
      content += paragraph.height;
    } else if (width < kRichMinLayoutWidth) {
      paragraph.rows.clear();
      paragraph.height = 0;
    } else {
      ParagraphLayout(paragraph, width, lineSpacing).Run();
      content += paragraph.height;
    }
  }
  return SaturatedSum(content);
}

}  // namespace VL3D::UI
