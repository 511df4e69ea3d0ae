/*
 * Checks null-tolerant comparisons, blank tests, substring searches and path splitting.
 * Comparisons return only -1, 0 or 1, order bytes and UTF-16 units as unsigned, put null before
 * any text, even an empty one, and treat two nulls as equal; folding lowers only ASCII A to Z.
 */
#include "engine/core/string_compare.h"

#include <gtest/gtest.h>

namespace VL3D {
namespace {

struct CompareCase {
  const char* a;
  const char* b;
  int exact;
  int folded;
};

TEST(StringCompareTest, NarrowComparisonsUseUnsignedBytes) {
  // Folding lowers letters rather than raising them, which is why '[' (0x5B) stays below 'a'
  // (0x61), and a folded 'z' (0x7A) still sorts below 0xE0.
  const CompareCase cases[] = {
      {"abc", "abc", 0, 0},
      {"ABC", "abc", -1, 0},
      {"abc", "abd", -1, -1},
      {"abcd", "abc", 1, 1},
      {"a", "\x80", -1, -1},  // 0x80 sorts after ASCII
      {"\xff", "\x7f", 1, 1},
      {"\xb4\xed", "\xb4\xee", -1, -1},  // double-byte texts, trail byte decides
      {"Z", "\xe0", -1, -1},             // folded 'z' is still below 0xE0
      {"\xc4\xe3"
       "A",
       "\xc4\xe3"
       "a",
       -1, 0},
      {"[", "a", -1, -1},  // folding lowers the letter only
      {"", "", 0, 0},
      {nullptr, "a", -1, -1},
      {"a", nullptr, 1, 1},
      {nullptr, nullptr, 0, 0},
  };
  for (const CompareCase& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.a ? c.a : "(null)") << " vs " << (c.b ? c.b : "(null)"));
    EXPECT_EQ(SafeStrcmp(c.a, c.b), c.exact);
    EXPECT_EQ(SafeStricmp(c.a, c.b), c.folded);
  }
  const char* same = "x";
  EXPECT_EQ(SafeStrcmp(same, same), 0);
  // At most n bytes are compared: the first 11 match when folded, but at 12 the first text's end
  // meets '!', giving -1; with n 0 a null text still sorts first.
  EXPECT_EQ(SafeStrnicmp("HELLO world", "hello WORLD!", 11), 0);
  EXPECT_EQ(SafeStrnicmp("HELLO world", "hello WORLD!", 12), -1);
  EXPECT_EQ(SafeStrnicmp("\xb4\xed", "\xb4\xee", 1), 0);
  EXPECT_EQ(SafeStrnicmp(nullptr, "a", 0), -1);
}

TEST(StringCompareTest, WideComparisonsUseUnsignedUnits) {
  EXPECT_EQ(SafeWcscmp(u"\u4e2d", u"a"), 1);
  EXPECT_EQ(SafeWcscmp(u"\x7fff", u"\x8000"), -1);
  EXPECT_EQ(SafeWcscmp(u"ABC", u"abc"), -1);
  EXPECT_EQ(SafeWcsicmp(u"ABC\u4e2d", u"abc\u4e2d"), 0);
  EXPECT_EQ(SafeWcsicmp(u"\u00c0", u"\u00e0"), -1);  // A-Z only
  EXPECT_EQ(SafeWcsicmp(nullptr, u""), -1);
  EXPECT_EQ(SafeWcscmp(u"", nullptr), 1);
}

TEST(StringCompareTest, BlankTexts) {
  const struct {
    const char* text;
    int blank;
  } cases[] = {{nullptr, 1}, {"", 1}, {"\t \r\n", 1}, {" a", 0}, {"a ", 0}, {"\xa1\xa1", 0}};
  // Besides null and empty texts, only spaces, tabs, CR and LF are blank; bytes above 0x7F are
  // not.
  for (const auto& c : cases) EXPECT_EQ(IsBlankString(c.text), c.blank) << (c.text ? c.text : "(null)");
}

TEST(StringCompareTest, SearchesReturnThePositionAfterTheMatch) {
  const char* text = "Hello World";
  EXPECT_EQ(StrStrNoCase(text, "WORLD"), text + 11);
  EXPECT_EQ(*StrStrNoCase(text, "WORLD"), '\0');
  EXPECT_EQ(StrStrNoCase(text, "lo w"), text + 7);
  EXPECT_EQ(StrStrNoCase(text, "worlds"), nullptr);
  EXPECT_EQ(StrStrNoCase(text, ""), nullptr);
  EXPECT_EQ(StrStrNoCase(nullptr, "a"), nullptr);

  const struct {
    const char16_t* text;
    const char16_t* pattern;
    int caseSensitive;
    int32_t index;
  } cases[] = {
      {u"abcabc", u"ca", 1, 4}, {u"abcabc", u"CA", 1, -1},
      {u"abcabc", u"CA", 0, 4}, {u"abc", u"abcd", 0, -1},
      {u"", u"a", 0, -1},       {u"abc", u"", 0, -1},
      {nullptr, u"a", 0, -1},   {u"\u4e2d\u6587ab", u"AB", 0, 4},
  };
  // The W search returns the index just past the match, so "ca" at 2 and 3 in "abcabc" gives 4; an
  // empty pattern or text gives -1.
  for (const auto& c : cases) EXPECT_EQ(StrFindAfterIndexW(c.text, c.pattern, c.caseSensitive), c.index);

  // "中文abc": the index counts UTF-16 units, not bytes.
  EXPECT_EQ(StrFindAfterIndexA("\xd6\xd0\xce\xc4"
                               "abc",
                               "ABC", 0),
            5);
  EXPECT_EQ(StrFindAfterIndexA("\xd6\xd0\xce\xc4"
                               "abc",
                               "\xce\xc4", 1),
            2);
  EXPECT_EQ(StrFindAfterIndexA("abc", nullptr, 1), -1);
}

TEST(StringCompareTest, FilePartOfAPath) {
  const char* path = "Content\\ui\\main.xml";
  // PathFilePart returns the part after the last backslash, or null when there is no backslash or
  // nothing follows it.
  EXPECT_EQ(PathFilePart(path), path + 11);
  EXPECT_EQ(PathFilePart("Content\\ui\\"), nullptr);
  EXPECT_EQ(PathFilePart("main.xml"), nullptr);
  EXPECT_EQ(PathFilePart(nullptr), nullptr);
  // "乗" is 0x81 0x5C in GBK: its trail byte is not a separator.
  const char* gbk = "dir\\\x81\x5c.txt";
  EXPECT_EQ(PathFilePart(gbk), gbk + 4);
}

}  // namespace
}  // namespace VL3D
