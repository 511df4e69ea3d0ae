/*
 * Checks conversions among the GBK narrow code page, UTF-8 and UTF-16 through AnsiToWide,
 * WideToAnsi and Utf8ToAnsi. Returned counts include the terminator, and 0 means the output did
 * not fit; the output is then still terminated after the last whole character, with nothing
 * written past it.
 */
#include "engine/core/code_page.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/core/texts.h"

namespace VL3D {
namespace {

TEST(CodePageTest, TheSystemsOwnTextsSurviveARoundTrip) {
  const char* texts[] = {Texts::kError,
                         Texts::kInitDataFailed,
                         Texts::kRunFailed,
                         Texts::kFileMissingFormat,
                         Texts::kLoadDataFailed,
                         Texts::kDeviceCreateFailedFormat,
                         Texts::kWebRenderBufferFailed};
  for (const char* text : texts) {
    char16_t wide[128];
    const int units = AnsiToWide(text, wide, 128);
    ASSERT_GT(units, 0) << text;
    EXPECT_EQ(wide[units - 1], 0);
    char back[256];
    EXPECT_EQ(WideToAnsi(wide, back, sizeof back), static_cast<int>(std::strlen(text)) + 1);
    EXPECT_STREQ(back, text);
  }
  char16_t wide[8];
  EXPECT_EQ(AnsiToWide(Texts::kError, wide, 8), 3);
  EXPECT_EQ(std::u16string(wide), u"\u9519\u8bef");  // 错误
}

struct CutCase {
  const char* utf8;
  int size;
  int result;
  const char* written;
};

TEST(CodePageTest, OutputEndsRightAfterWhatWasWritten) {
  // When text does not fit, output stops before a character and never splits its bytes: size 4
  // holds one two-byte character and its terminator, leaving one byte unused. Empty and null input
  // return 1, the terminator alone, and a character with no GBK form becomes one '?'.
  const CutCase cases[] = {
      {"\xe4\xb8\xad\xe6\x96\x87", 5, 5, "\xd6\xd0\xce\xc4"},  // 中文 fits exactly
      {"\xe4\xb8\xad\xe6\x96\x87", 4, 0, "\xd6\xd0"},          // cut before 文, not inside it
      {"a\xe4\xb8\xad", 3, 0, "a"},
      {"abc", 1, 0, ""},
      {"", 4, 1, ""},
      {nullptr, 4, 1, ""},
      {"\xf0\x9f\x98\x80x", 8, 3, "?x"},  // no GBK form: '?'
  };
  for (const CutCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "size " << c.size);
    char out[16];
    std::memset(out, '#', sizeof out);
    EXPECT_EQ(Utf8ToAnsi(c.utf8, out, c.size), c.result);
    EXPECT_STREQ(out, c.written);
    EXPECT_EQ(out[std::strlen(c.written) + 1], '#');
  }
  char out[4] = {'#', '#', '#', '#'};
  // A zero size or null output writes nothing and returns 0.
  EXPECT_EQ(Utf8ToAnsi("abc", out, 0), 0);
  EXPECT_EQ(out[0], '#');
  EXPECT_EQ(Utf8ToAnsi("abc", nullptr, 4), 0);
}

TEST(CodePageTest, WideConversionsCutWholeCharacters) {
  char narrow[4];
  std::memset(narrow, '#', sizeof narrow);
  // Wide conversions cut the same way: three units hold two characters and the terminator, so the
  // trailing 'z' makes the result 0.
  EXPECT_EQ(WideToAnsi(u"a\u4e2d\u6587", narrow, 4), 0);
  EXPECT_STREQ(narrow, "a\xd6\xd0");
  char16_t wide[3] = {u'#', u'#', u'#'};
  EXPECT_EQ(AnsiToWide("\xd6\xd0\xce\xc4z", wide, 3), 0);
  EXPECT_EQ(std::u16string(wide), u"\u4e2d\u6587");
  EXPECT_EQ(AnsiToWide("x", wide, 0), 0);
}

}  // namespace
}  // namespace VL3D
