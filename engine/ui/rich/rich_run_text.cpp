#include "engine/ui/rich/rich_run_text.h"

#include <cstdint>

namespace VL3D::UI {
namespace {

struct NamedReference {
  std::u16string_view name;
  char16_t unit;
};

// "&nbsp;" gives a space that the shrinking of spaces never drops.
constexpr NamedReference kNamedReferences[] = {
    {u"&amp;", u'&'},  {u"&lt;", u'<'},       {u"&gt;", u'>'},         {u"&quot;", u'"'},
    {u"&nbsp;", u' '}, {u"&reg;", u'\u00AE'}, {u"&trade;", u'\u2122'},
};

// Decimal like atoi: leading spaces, an optional sign, digits; saturating,
// so any number out of range stays out of range.
int64_t ReadDecimal(std::u16string_view text) {
  size_t i = 0;
  while (i < text.size() && text[i] == u' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) negative = text[i++] == u'-';
  int64_t value = 0;
  for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
    value = value * 10 + (text[i] - u'0');
    if (value > 0xFFFFFF) value = 0xFFFFFF;
  }
  return negative ? -value : value;
}

// Handles the '&' at run[at]; returns how many units it consumed.
size_t ReadReference(std::u16string_view run, size_t at, std::u16string& out) {
  const std::u16string_view rest = run.substr(at);
  for (const NamedReference& reference : kNamedReferences) {
    if (rest.starts_with(reference.name)) {
      out.push_back(reference.unit);
      return reference.name.size();
    }
  }
  if (rest.starts_with(u"&#")) {
    const size_t end = rest.substr(2, kRichMaxNumericReference + 1).find(u';');
    if (end == std::u16string_view::npos) {
      out.append(u"&#");
      return 2;
    }
    const int64_t value = ReadDecimal(rest.substr(2, end));
    if (value >= 1 && value <= 0xFFFF) out.push_back(static_cast<char16_t>(value));
    return 2 + end + 1;
  }
  return 1;  // a lone '&' is dropped
}

}  // namespace

std::u16string CleanRichRun(std::u16string_view run) {
  std::u16string out;
  out.reserve(run.size());
  size_t i = 0;
  while (i < run.size()) {
    const char16_t unit = run[i];
    if (unit == u'\r' || unit == u'\n' || unit == u'\t' || unit == 0) {
      ++i;
    } else if (unit == u' ') {
      if (out.empty() || out.back() != u' ') out.push_back(u' ');
      ++i;
    } else if (unit == u'&') {
      i += ReadReference(run, i, out);
    } else {
      out.push_back(unit);
      ++i;
    }
  }
  return out;
}

}  // namespace VL3D::UI
