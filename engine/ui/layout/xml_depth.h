// TinyXML parses (and frees) nested elements by recursion, so a document
// nested deep enough overflows the thread's stack. Layout and module files
// come from update servers we do not control: their nesting is measured
// before they are parsed, by a scan that follows the parser's own reading of
// tags, comments, CDATA sections and quoted attribute values.
#pragma once
#include <cstdint>
#include <string_view>

namespace VL3D::UI {

// Real layouts nest a few dozen levels; deeper documents are refused.
inline constexpr int32_t kMaxXmlNesting = 1000;

// True when some element of the text lies more than maxDepth levels deep
// (the root element is level 1).
bool XmlNestedDeeperThan(std::string_view text, int32_t maxDepth);

// True, with the refusal written to the log, when the file's elements nest
// deeper than kMaxXmlNesting.
bool RefuseDeepXml(std::string_view text, const char* fileName);

}  // namespace VL3D::UI
