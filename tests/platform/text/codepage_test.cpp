#include "platform/text/codepage.h"

#include <gtest/gtest.h>

using namespace platform::text;

namespace {

struct RoundTrip {
  const char* gbk;
  const char* utf8;
};

// The system's own messages, as GBK bytes and as UTF-8.
const RoundTrip kTexts[] = {
    {"\xb4\xed\xce\xf3", "错误"},
    {"\xb3\xf5\xca\xbc\xbb\xaf\xca\xfd\xbe\xdd\xca\xa7\xb0\xdc", "初始化数据失败"},
    {"\xd4\xcb\xd0\xd0\xca\xa7\xb0\xdc", "运行失败"},
    {"%s\xb2\xbb\xb4\xe6\xd4\xda", "%s不存在"},
    {"plain ASCII", "plain ASCII"},
    {"", ""},
};

}  // namespace

TEST(Codepage, GbkRoundTripsThroughUtf8AndUtf16) {
  for (const auto& t : kTexts) {
    EXPECT_EQ(GbkToUtf8(t.gbk), t.utf8);
    EXPECT_EQ(Utf8ToGbk(t.utf8), t.gbk);
    EXPECT_EQ(Utf16ToGbk(GbkToUtf16(t.gbk)), t.gbk);
    EXPECT_EQ(Utf16ToUtf8(Utf8ToUtf16(t.utf8)), t.utf8);
  }
}

TEST(Codepage, UnmappableAndMalformedInputBecomesQuestionMark) {
  // An emoji has no GBK form: one '?' for the whole character.
  EXPECT_EQ(Utf8ToGbk("a\xF0\x9F\x98\x80"
                      "b"),
            "a?b");
  EXPECT_EQ(Utf16ToGbk(u"a\U0001F600b"), "a?b");
  // A lone surrogate is malformed UTF-16.
  EXPECT_EQ(Utf16ToGbk(std::u16string_view(u"a\xD800"
                                           "b",
                                           3)),
            "a?b");
  // A GBK text cut after a lead byte never yields a lone lead byte.
  EXPECT_EQ(GbkToUtf8("ab\xb4"), "ab?");
  EXPECT_EQ(Utf8ToGbk("x\xff"
                      "y"),
            "x?y");
}

TEST(Codepage, PrefixNeverSplitsATwoByteCharacter) {
  const std::string text = "a\xb4\xed\xce\xf3";
  const struct {
    size_t max;
    size_t expected;
  } cases[] = {{0, 0}, {1, 1}, {2, 1}, {3, 3}, {4, 3}, {5, 5}, {99, 5}};
  for (const auto& c : cases) EXPECT_EQ(GbkPrefixLength(text, c.max), c.expected) << c.max;
}
