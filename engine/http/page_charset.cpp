/*
 * Decides whether a page is UTF-8 from its Content-Type header or a meta tag near its start, and
 * converts the body to GBK only then.
 */
#include "engine/http/page_charset.h"

#include <algorithm>

#include "platform/fs/path_resolver.h"
#include "platform/text/codepage.h"

namespace VL3D::HTTP {
namespace {

bool ContainsNoCase(std::string_view text, std::string_view needle) {
  // ASCII case-insensitive substring search, folding each pair of characters before comparing
  // them.
  auto found = std::search(text.begin(), text.end(), needle.begin(), needle.end(), [](char a, char b) {
    return platform::fs::FoldAscii(a) == platform::fs::FoldAscii(b);
  });
  return found != text.end();
}

}  // namespace

bool ContentTypeSaysUtf8(std::string_view contentType) {
  return ContainsNoCase(contentType, "UTF-8");
}

bool PageHeadSaysUtf8(std::string_view body) {
  constexpr std::string_view kMeta = "http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\"";
  // substr clamps to a shorter body; the tag must match exactly, spacing and quotes included.
  return ContainsNoCase(body.substr(0, kCharsetMetaSearchChars), kMeta);
}

void ConvertUtf8PageToAnsi(std::string_view contentType, std::string& body) {
  if (!ContentTypeSaysUtf8(contentType) && !PageHeadSaysUtf8(body)) return;
  body = platform::text::Utf8ToGbk(body);
}

}  // namespace VL3D::HTTP
