// The parse of rich-text markup into a document of paragraphs, elements and
// links. Markup may come from other users (chat): every number is bounded,
// every list and the style stack are capped, and no input ends the parse
// early.
#pragma once
#include <cstdint>
#include <memory>
#include <string_view>

#include "engine/ui/rich/rich_document.h"
#include "engine/ui/rich/rich_resources.h"

namespace VL3D::UI {

// Styles nested deeper than this are not pushed, so a closing tag's search
// down the stack stays short on any input.
inline constexpr size_t kRichMaxStyleDepth = 256;
// The first row of a paragraph is at least this high plus the line spacing.
inline constexpr int32_t kRichFirstRowHeight = 12;

// Parses markup with base as the bottom of the style stack. Without a base
// style the document has no paragraphs.
RichDocument ParseRichText(std::u16string_view markup, const RichStyle* base, int32_t lineSpacing,
                           IRichResources& resources);

class RichParser;

// A parse that can go on: text appended to the markup later is parsed onto
// the same document, as a parse of the whole text would have made it, so a
// view that only grows need not parse what it holds again. That holds while
// the markup so far ended between a tag and text; one that ended inside a
// tag or a run of text must be parsed whole.
class RichTextParser {
 public:
  RichTextParser(const RichStyle& base, int32_t lineSpacing, IRichResources& resources);
  ~RichTextParser();
  RichTextParser(const RichTextParser&) = delete;
  RichTextParser& operator=(const RichTextParser&) = delete;

  // Parses markup onto the end of document (empty for the first part).
  void Parse(std::u16string_view markup, RichDocument& document);
  bool CanContinue() const;

 private:
  std::unique_ptr<RichParser> parser_;
};

}  // namespace VL3D::UI
