/*
 * Splits the text between '<' and '>' into a tag kind, a closing flag and name=value attributes,
 * and reads attribute values as numbers, fractions and colours. ReadRichTag matches the name
 * against a fixed table. For kinds that take attributes, it splits the rest into blank-separated
 * tokens, and AddAttribute turns each into views into the markup. Names compare ignoring ASCII
 * case, and the number readers saturate instead of overflowing.
 */
#include "engine/ui/rich/rich_tag.h"

#include <algorithm>
#include <limits>
#include <string>

#include "engine/camera/color.h"
#include "engine/core/ascii_case.h"
#include "engine/core/code_page.h"
#include "engine/ui/rich/rich_document.h"

namespace VL3D::UI {
namespace {

// attributes says whether the kind reads attributes; for b, i, br and the others, anything after
// the name is ignored.
struct TagName {
  std::u16string_view name;
  int32_t kind;
  bool attributes;
};

constexpr TagName kTagNames[] = {
    {u"font", kRichTagFont, true},    {u"a", kRichTagLink, true},       {u"img", kRichTagImage, true},
    {u"b", kRichTagBold, false},      {u"strong", kRichTagBold, false}, {u"i", kRichTagItalic, false},
    {u"em", kRichTagItalic, false},   {u"br", kRichTagBreak, false},    {u"p", kRichTagParagraph, true},
    {u"li", kRichTagParagraph, true},
};

bool IsBlank(char16_t unit) {
  return unit == u' ' || unit == u'\t';
}
bool IsQuote(char16_t unit) {
  return unit == u'"' || unit == u'\'';
}
bool IsDigit(char16_t unit) {
  return unit >= u'0' && unit <= u'9';
}

// next is computed in 64 bits, so a further digit on INT32_MAX cannot overflow before the clamp.
int32_t SaturatedDigit(int64_t value, char16_t digit) {
  const int64_t next = value * 10 + (digit - u'0');
  return static_cast<int32_t>(std::min<int64_t>(next, std::numeric_limits<int32_t>::max()));
}

// An empty token, or one starting with '=', is skipped. A token without '=' becomes an attribute
// with an empty value, which Find still returns. One quote is stripped from each end, so
// color='red' gives red.
void AddAttribute(std::u16string_view token, RichTag& tag) {
  if (token.empty() || token.front() == u'=') return;
  const size_t equals = token.find(u'=');
  RichAttribute attribute{token.substr(0, equals), {}};
  if (equals != std::u16string_view::npos) {
    std::u16string_view value = token.substr(equals + 1);
    if (!value.empty() && IsQuote(value.front())) value.remove_prefix(1);
    if (!value.empty() && IsQuote(value.back())) value.remove_suffix(1);
    attribute.value = value;
  }
  tag.attributes.push_back(attribute);
}

// Tokens are separated by blanks outside quotes; both quote characters
// toggle the one inside-quotes state.
void ReadAttributes(std::u16string_view text, RichTag& tag) {
  bool quoted = false;
  size_t start = 0;
  // Runs one past the end so the last token is flushed. Blanks in a row give empty tokens, which
  // AddAttribute drops. For example title="a b" stays one token, because its blank is inside
  // quotes.
  for (size_t i = 0; i <= text.size(); ++i) {
    if (i < text.size() && IsQuote(text[i])) quoted = !quoted;
    if (i == text.size() || (!quoted && IsBlank(text[i]))) {
      AddAttribute(text.substr(start, i - start), tag);
      start = i + 1;
    }
  }
}

}  // namespace

bool RichNameEquals(std::u16string_view a, std::u16string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char16_t x, char16_t y) {
           return AsciiLower(x) == AsciiLower(y);
         });
}

const std::u16string_view* RichTag::Find(std::u16string_view name) const {
  for (const RichAttribute& attribute : attributes) {
    if (RichNameEquals(attribute.name, name)) return &attribute.value;
  }
  return nullptr;
}

void ReadRichTag(std::u16string_view body, RichTag& tag) {
  // Resets tag, so an unknown name leaves kind 0 and no attributes.
  tag = RichTag{};
  if (!body.empty() && body.front() == u'/') {
    tag.closing = true;
    body.remove_prefix(1);
  } else if (!body.empty() && body.back() == u'/') {
    body.remove_suffix(1);  // self-closing acts as opening
  }
  // The name ends at the first blank or tab; with neither, the whole body is the name.
  const size_t nameEnd = std::min(body.find(u' '), body.find(u'\t'));
  const std::u16string_view name = body.substr(0, nameEnd);
  for (const TagName& known : kTagNames) {
    if (!RichNameEquals(name, known.name)) continue;
    tag.kind = known.kind;
    if (known.attributes && nameEnd != std::u16string_view::npos)
      ReadAttributes(body.substr(nameEnd + 1), tag);
    return;
  }
}

int32_t RichNumber(std::u16string_view value) {
  size_t i = 0;
  while (i < value.size() && !IsDigit(value[i])) ++i;
  int32_t number = 0;
  for (; i < value.size() && IsDigit(value[i]); ++i) number = SaturatedDigit(number, value[i]);
  return number;
}

int32_t RichInteger(std::u16string_view value) {
  size_t i = 0;
  while (i < value.size() && (value[i] == u' ' || value[i] == u'\t')) ++i;
  bool negative = false;
  if (i < value.size() && (value[i] == u'-' || value[i] == u'+')) negative = value[i++] == u'-';
  int32_t number = 0;
  for (; i < value.size() && IsDigit(value[i]); ++i) number = SaturatedDigit(number, value[i]);
  // Negating the saturated value stays in range; a long negative number gives -INT32_MAX.
  return negative ? -number : number;
}

double RichFraction(std::u16string_view value) {
  size_t i = 0;
  while (i < value.size() && (value[i] == u' ' || value[i] == u'\t')) ++i;
  bool negative = false;
  if (i < value.size() && (value[i] == u'-' || value[i] == u'+')) negative = value[i++] == u'-';
  double number = 0.0;
  for (; i < value.size() && IsDigit(value[i]); ++i)
    number = std::min(number * 10.0 + (value[i] - u'0'), 1e9);
  if (i < value.size() && value[i] == u'.') {
    double scale = 0.1;
    for (++i; i < value.size() && IsDigit(value[i]); ++i, scale /= 10.0) number += (value[i] - u'0') * scale;
  }
  return negative ? -number : number;
}

uint32_t RichColor(std::u16string_view value) {
  const std::u16string wide(value.substr(0, 7));
  char ansi[16] = {};
  WideToAnsi(wide.c_str(), ansi, static_cast<int>(sizeof ansi));
  return ParseColor("1.0", ansi);
}

}  // namespace VL3D::UI
