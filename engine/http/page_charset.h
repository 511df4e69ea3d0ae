// Pages sent in UTF-8 are handed to the engine in the ANSI code page (GBK),
// the code page every other text of the engine uses.
#pragma once
#include <string>
#include <string_view>

namespace VL3D::HTTP {

// How much of a page's start is searched for the UTF-8 meta tag.
inline constexpr size_t kCharsetMetaSearchChars = 385;

// The content type names UTF-8 ("UTF-8" in any letter case).
bool ContentTypeSaysUtf8(std::string_view contentType);

// The page's first kCharsetMetaSearchChars characters hold the meta tag
// http-equiv="Content-Type" content="text/html; charset=utf-8" (any case).
bool PageHeadSaysUtf8(std::string_view body);

// Converts body to GBK when the content type or the page's head says UTF-8;
// characters GBK lacks become '?'. Any other body is left as it is.
void ConvertUtf8PageToAnsi(std::string_view contentType, std::string& body);

}  // namespace VL3D::HTTP
