#include "engine/ui/layout/xml_depth.h"

#include <cctype>
#include <cstdio>

namespace VL3D::UI {
namespace {

// Index just past the first `end` at or after i, or the text's size.
size_t SkipPast(std::string_view text, size_t i, std::string_view end) {
  const size_t found = text.find(end, i);
  return found == std::string_view::npos ? text.size() : found + end.size();
}

bool StartsElement(char c) {
  const auto u = static_cast<unsigned char>(c);
  return std::isalpha(u) || c == '_' || c == ':' || u >= 0x80;
}

// Reads a start tag from just after its '<'; index past its '>' and whether
// it closed itself ("/>"). A quoted value begins only after '=', as the
// parser reads it, so a quote elsewhere cannot hide a '>' from this scan.
size_t ReadStartTag(std::string_view text, size_t i, bool& selfClosing) {
  selfClosing = false;
  while (i < text.size()) {
    const char c = text[i];
    if (c == '>') {
      selfClosing = i > 0 && text[i - 1] == '/';
      return i + 1;
    }
    ++i;
    if (c != '=') continue;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    if (i < text.size() && (text[i] == '"' || text[i] == '\'')) {
      const size_t close = text.find(text[i], i + 1);
      i = close == std::string_view::npos ? text.size() : close + 1;
    }
  }
  return i;
}

}  // namespace

bool XmlNestedDeeperThan(std::string_view text, int32_t maxDepth) {
  int64_t depth = 0;
  size_t i = 0;
  while ((i = text.find('<', i)) != std::string_view::npos) {
    const std::string_view rest = text.substr(i);
    if (rest.substr(0, 4) == "<!--") {
      i = SkipPast(text, i + 4, "-->");
    } else if (rest.substr(0, 9) == "<![CDATA[") {
      i = SkipPast(text, i + 9, "]]>");
    } else if (rest.substr(0, 2) == "<?") {
      i = SkipPast(text, i + 2, "?>");
    } else if (rest.substr(0, 2) == "<!") {
      i = SkipPast(text, i + 2, ">");
    } else if (rest.substr(0, 2) == "</") {
      if (depth > 0) --depth;
      i = SkipPast(text, i + 2, ">");
    } else if (rest.size() > 1 && StartsElement(rest[1])) {
      bool selfClosing = false;
      i = ReadStartTag(text, i + 1, selfClosing);
      if (!selfClosing && ++depth > maxDepth) return true;
    } else {
      ++i;
    }
  }
  return false;
}

bool RefuseDeepXml(std::string_view text, const char* fileName) {
  if (!XmlNestedDeeperThan(text, kMaxXmlNesting)) return false;
  std::fprintf(stderr, "%s refused: elements nested deeper than %d levels\n",
               fileName != nullptr ? fileName : "?", kMaxXmlNesting);
  return true;
}

}  // namespace VL3D::UI
