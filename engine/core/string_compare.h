// Null-safe comparisons and searches. Narrow texts are bytes of the ANSI code
// page compared as unsigned bytes; wide texts are UTF-16 units. Case folding
// is A-Z only. Every comparison gives -1, 0 or 1; a null text sorts first and
// the same pointer (null included) compares equal.
#pragma once
#include <cstddef>
#include <cstdint>

namespace VL3D {

int SafeStrcmp(const char* a, const char* b);
int SafeWcscmp(const char16_t* a, const char16_t* b);
int SafeStricmp(const char* a, const char* b);
int SafeWcsicmp(const char16_t* a, const char16_t* b);
// At most n characters are compared.
int SafeStrnicmp(const char* a, const char* b, size_t n);

// 1 for a null or empty text or one made only of blanks, tabs, CR and LF
// (after 0x3FFFFF such characters the text counts as blank); else 0.
int IsBlankString(const char* text);

// The character just after the first case-insensitive match of pattern in
// text; null when either is null or empty or nothing matches.
const char* StrStrNoCase(const char* text, const char* pattern);

// Index in UTF-16 units just after the first occurrence of pattern in text;
// -1 when either is null or empty or the pattern is absent. caseSensitive 0
// folds both sides to lower case first.
int32_t StrFindAfterIndexW(const char16_t* text, const char16_t* pattern, int caseSensitive);
// The same on ANSI texts, converted to UTF-16 first: the index counts UTF-16 units.
int32_t StrFindAfterIndexA(const char* text, const char* pattern, int caseSensitive);

// The text after the last backslash of path (a trail byte of a double-byte
// character is not one); null when there is no backslash
// or the path ends with one.
const char* PathFilePart(const char* path);

}  // namespace VL3D
