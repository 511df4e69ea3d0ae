/*
 * Implements the null-safe comparisons and searches with small templates shared by the narrow and
 * wide forms: NullOrder settles null pointers, Compare walks both texts with optional A-Z folding,
 * and MatchesAt tests a pattern at one position for the searches. The ANSI search converts both
 * texts to UTF-16 and reuses the wide one.
 */
#include "engine/core/string_compare.h"

#include <string>

#include "engine/core/ascii_case.h"
#include "platform/text/codepage.h"

namespace VL3D {
namespace {

// Unsigned value of a character: bytes 0x80 and above sort after ASCII.
inline uint32_t Unit(char c) {
  return static_cast<unsigned char>(c);
}
inline uint32_t Unit(char16_t c) {
  return c;
}

template <class Char>
int NullOrder(const Char* a, const Char* b, bool& decided) {
  decided = true;
  if (a == b) return 0;
  if (a == nullptr) return -1;
  if (b == nullptr) return 1;
  decided = false;
  return 0;
}

template <class Char>
int Compare(const Char* a, const Char* b, size_t n, bool foldCase) {
  bool decided;
  const int order = NullOrder(a, b, decided);
  if (decided) return order;
  for (size_t i = 0; i < n; ++i) {
    // Folding happens before the unsigned conversion, so only A-Z change and a byte such as 0xC1
    // still sorts after every ASCII character.
    const uint32_t x = Unit(foldCase ? AsciiLower(a[i]) : a[i]);
    const uint32_t y = Unit(foldCase ? AsciiLower(b[i]) : b[i]);
    if (x != y) return x < y ? -1 : 1;
    // Equal units that are 0 mean both texts ended together; with kUnbounded the terminator is
    // what stops the loop.
    if (x == 0) return 0;
  }
  return 0;
}

constexpr size_t kUnbounded = static_cast<size_t>(-1);

template <class Char>
bool MatchesAt(const Char* text, const Char* pattern, bool foldCase) {
  for (size_t k = 0; pattern[k] != 0; ++k) {
    // A text that ends before the pattern cannot match, and this check also keeps the loop from
    // reading past the text's terminator.
    if (text[k] == 0) return false;
    if (foldCase ? AsciiLower(text[k]) != AsciiLower(pattern[k]) : text[k] != pattern[k]) return false;
  }
  return true;
}

template <class Char>
size_t Length(const Char* text) {
  size_t n = 0;
  while (text[n] != 0) ++n;
  return n;
}

}  // namespace

int SafeStrcmp(const char* a, const char* b) {
  return Compare(a, b, kUnbounded, false);
}
int SafeWcscmp(const char16_t* a, const char16_t* b) {
  return Compare(a, b, kUnbounded, false);
}
int SafeStricmp(const char* a, const char* b) {
  return Compare(a, b, kUnbounded, true);
}
int SafeWcsicmp(const char16_t* a, const char16_t* b) {
  return Compare(a, b, kUnbounded, true);
}
int SafeStrnicmp(const char* a, const char* b, size_t n) {
  return Compare(a, b, n, true);
}

int IsBlankString(const char* text) {
  if (text == nullptr) return 1;
  constexpr size_t kExamined = 0x3FFFFF;
  for (size_t i = 0; i < kExamined; ++i) {
    const char c = text[i];
    if (c == 0) return 1;
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n') return 0;
  }
  return 1;
}

const char* StrStrNoCase(const char* text, const char* pattern) {
  if (text == nullptr || pattern == nullptr || *text == 0 || *pattern == 0) return nullptr;
  const size_t patternLength = Length(pattern);
  for (const char* p = text; *p != 0; ++p) {
    // The returned pointer skips the matched characters, so "Hello" searched for "LL" gives a
    // pointer to "o".
    if (MatchesAt(p, pattern, true)) return p + patternLength;
  }
  return nullptr;
}

int32_t StrFindAfterIndexW(const char16_t* text, const char16_t* pattern, int caseSensitive) {
  if (text == nullptr || pattern == nullptr || *text == 0 || *pattern == 0) return -1;
  const size_t patternLength = Length(pattern);
  for (size_t i = 0; text[i] != 0 && i < INT32_MAX; ++i) {
    if (MatchesAt(text + i, pattern, caseSensitive == 0)) {
      const size_t after = i + patternLength;
      // For "abcabc" and "ca" the match starts at 2, so the result is 4.
      return after > INT32_MAX ? -1 : static_cast<int32_t>(after);
    }
  }
  return -1;
}

int32_t StrFindAfterIndexA(const char* text, const char* pattern, int caseSensitive) {
  if (text == nullptr || pattern == nullptr) return -1;
  const std::u16string wideText = platform::text::GbkToUtf16(text);
  const std::u16string widePattern = platform::text::GbkToUtf16(pattern);
  return StrFindAfterIndexW(wideText.c_str(), widePattern.c_str(), caseSensitive);
}

const char* PathFilePart(const char* path) {
  if (path == nullptr) return nullptr;
  // Steps over double-byte characters: a trail byte may be 0x5C.
  const char* lastSlash = nullptr;
  for (const char* p = path; *p != 0; ++p) {
    if (*p == '\\') {
      lastSlash = p;
    } else if (platform::text::IsGbkLeadByte(static_cast<unsigned char>(*p)) && p[1] != 0) {
      ++p;
    }
  }
  if (lastSlash == nullptr || lastSlash[1] == 0) return nullptr;
  return lastSlash + 1;
}

}  // namespace VL3D
