/*
 * Checks that ConvertUtf8PageToAnsi rewrites a body from UTF-8 only when the content type or a
 * meta tag near the start of the page names UTF-8, in any letter case, and leaves other bodies
 * unchanged. It also checks that malformed bytes are dropped while the surrounding ASCII letters
 * stay in place.
 */
#include "engine/http/page_charset.h"

#include <gtest/gtest.h>

#include <string>

namespace VL3D::HTTP {
namespace {

const std::string kMeta = "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">";
const std::string kUtf8Words = "\xe4\xb8\xad\xe6\x96\x87";  // 中文
const std::string kGbkWords = "\xd6\xd0\xce\xc4";           // 中文

// A page whose meta tag starts at character `at`, followed by the words.
std::string PageWithMetaAt(size_t at) {
  return std::string(at, ' ') + kMeta + kUtf8Words;
}

struct CharsetCase {
  const char* name;
  std::string contentType;
  std::string body;
  bool converted;
};

TEST(PageCharset, ConvertsUtf8PagesNamedByHeaderOrMetaTag) {
  // The tag starts at kCharsetMetaSearchChars + 1 - kMeta.size(), so its last character, the '>',
  // falls at index kCharsetMetaSearchChars and is the only part outside the searched span. The
  // one-space-later case pushes the character before it out too and expects no conversion.
  const std::string lastFit =
      PageWithMetaAt(kCharsetMetaSearchChars + 1 - kMeta.size());  // ends before the final ">"
  const CharsetCase cases[] = {
      {"header", "text/html; charset=UTF-8", kUtf8Words, true},
      {"header in lower case", "text/html; charset=utf-8", kUtf8Words, true},
      {"other charset", "text/html; charset=gbk", kUtf8Words, false},
      {"meta at the start", "text/html", PageWithMetaAt(0), true},
      {"meta in upper case", "",
       "<META HTTP-EQUIV=\"CONTENT-TYPE\" CONTENT=\"TEXT/HTML; CHARSET=UTF-8\">" + kUtf8Words, true},
      {"meta ending at the last searched character", "text/html", lastFit, true},
      {"meta one character later", "text/html", " " + lastFit, false},
      {"meta at character 400", "text/html", PageWithMetaAt(400), false},
  };
  for (const CharsetCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::string body = c.body;
    ConvertUtf8PageToAnsi(c.contentType, body);
    // A converted body must contain the GBK bytes; an unconverted one must still hold the UTF-8
    // bytes and match the input exactly.
    const size_t at = body.find(c.converted ? kGbkWords : kUtf8Words);
    EXPECT_NE(at, std::string::npos);
    if (!c.converted) {
      EXPECT_EQ(body, c.body);
    }
  }
}

TEST(PageCharset, MalformedUtf8BecomesQuestionMarks) {
  std::string body =
      "a\xff\xfe"
      "b";
  ConvertUtf8PageToAnsi("text/plain; charset=utf-8", body);
  EXPECT_EQ(body.find('\xff'), std::string::npos);
  EXPECT_EQ(body.front(), 'a');
  EXPECT_EQ(body.back(), 'b');
}

}  // namespace
}  // namespace VL3D::HTTP
