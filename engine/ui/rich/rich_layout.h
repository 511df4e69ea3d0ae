// Layout of a rich document into rows at an available width: greedy, left
// to right, breaking between any two characters. Text is measured with each
// element's own text buffer.
#pragma once
#include <cstddef>
#include <cstdint>

#include "engine/ui/rich/rich_document.h"

namespace VL3D::UI {

// Below this available width nothing is laid out.
inline constexpr int32_t kRichMinLayoutWidth = 2;

// Builds every paragraph's rows and height at width; returns the content
// height (the sum of the paragraph heights, at most INT32_MAX). A width
// below the minimum leaves every paragraph without rows but keeps the
// paragraphs, so a later, wider layout shows them again.
int32_t LayoutRichDocument(RichDocument& document, int32_t width, int32_t lineSpacing);

// The same for the paragraphs from `first` on, the ones before keeping the
// rows they were given at this width; returns the whole content height.
int32_t LayoutRichParagraphs(RichDocument& document, size_t first, int32_t width, int32_t lineSpacing);

}  // namespace VL3D::UI
