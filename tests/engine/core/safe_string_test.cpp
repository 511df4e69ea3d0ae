/*
 * Checks bounded string helpers that return HRESULT codes: copies that terminate and report
 * E_BUFFER_TOO_SMALL on truncation, length checks with a maximum, a path append within
 * kMaxPathChars, and a lower-casing copy. Buffers are filled with '#' to prove nothing is written
 * past the terminator.
 */
#include "engine/core/safe_string.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace VL3D {
namespace {

struct CopyCase {
  const char* source;
  size_t size;
  HRESULT result;
  const char* written;  // null: nothing written
};

TEST(SafeStringTest, CopyIsBoundedAndAlwaysTerminated) {
  // A size of 0 or 0x80000000 is refused before anything is written, whereas a null source still
  // writes an empty string; bytes above 0x7F are copied unchanged.
  const CopyCase cases[] = {
      {"abc", 0, E_INVALIDARG, nullptr},
      {"abc", 1, E_BUFFER_TOO_SMALL, ""},
      {"abc", 3, E_BUFFER_TOO_SMALL, "ab"},  // exactly size characters: size-1 of them
      {"abc", 4, S_OK, "abc"},
      {"abc", 10, S_OK, "abc"},
      {"", 1, S_OK, ""},
      {"\xd6\xd0\xce\xc4", 5, S_OK, "\xd6\xd0\xce\xc4"},
      {nullptr, 4, E_INVALIDARG, ""},
      {"abc", 0x80000000u, E_INVALIDARG, nullptr},
  };
  for (const CopyCase& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.source ? c.source : "(null)") << " size " << c.size);
    char buffer[16];
    std::memset(buffer, '#', sizeof buffer);
    EXPECT_EQ(StrSafeCopyA(c.source, buffer, c.size), c.result);
    if (c.written == nullptr) {
      EXPECT_EQ(buffer[0], '#');
    } else {
      EXPECT_STREQ(buffer, c.written);
      EXPECT_EQ(buffer[std::strlen(c.written) + 1], '#');  // nothing written past the terminator
    }
  }
  EXPECT_EQ(StrSafeCopyA("abc", nullptr, 4), E_INVALIDARG);
}

TEST(SafeStringTest, WideCopyAndLengths) {
  char16_t buffer[4];
  EXPECT_EQ(StrSafeCopyW(u"\u4e2d\u6587", buffer, 4), S_OK);
  EXPECT_EQ(std::u16string(buffer), u"\u4e2d\u6587");
  EXPECT_EQ(StrSafeCopyW(u"abcdef", buffer, 4), E_BUFFER_TOO_SMALL);
  EXPECT_EQ(std::u16string(buffer), u"abc");
  EXPECT_EQ(StrSafeCopyW(u"abc", buffer, 0), E_INVALIDARG);

  // Both length checks set the length to 0 on failure, and StrSafeLenA also fails when no
  // terminator lies within the given maximum; WStrLen treats null as empty.
  size_t length = 99;
  EXPECT_EQ(StrSafeLenW(u"abcd", &length), S_OK);
  EXPECT_EQ(length, 4u);
  EXPECT_EQ(StrSafeLenW(nullptr, &length), E_INVALIDARG);
  EXPECT_EQ(length, 0u);
  EXPECT_EQ(WStrLen(u"xyz"), 3u);
  EXPECT_EQ(WStrLen(nullptr), 0u);

  const char unterminated[4] = {'a', 'b', 'c', 'd'};
  length = 99;
  EXPECT_EQ(StrSafeLenA(unterminated, 4, &length), E_INVALIDARG);
  EXPECT_EQ(length, 0u);
  EXPECT_EQ(StrSafeLenA("abc", 4, &length), S_OK);
  EXPECT_EQ(length, 3u);
  EXPECT_EQ(StrSafeLenA(nullptr, 4, &length), E_INVALIDARG);
}

TEST(SafeStringTest, CatPathAppendsWithinTheBuffer) {
  char path[kMaxPathChars];
  std::strcpy(path, "C:\\game\\");
  EXPECT_EQ(StrSafeCatPathA(path, "Content.vlp"), S_OK);
  EXPECT_STREQ(path, "C:\\game\\Content.vlp");

  // With 250 characters already in the 260-character buffer, only 9 of the 10 appended characters
  // fit before the terminator, and the truncated result is kept.
  std::string base(250, 'a');
  std::strcpy(path, base.c_str());
  EXPECT_EQ(StrSafeCatPathA(path, "0123456789"), E_BUFFER_TOO_SMALL);
  EXPECT_EQ(std::string(path), base + "012345678");

  std::memset(path, 'x', sizeof path);  // no terminator within 260
  // Without a terminator the append refuses and leaves the last byte untouched.
  EXPECT_EQ(StrSafeCatPathA(path, "a"), E_INVALIDARG);
  EXPECT_EQ(path[kMaxPathChars - 1], 'x');
}

TEST(SafeStringTest, CopyLowerFoldsOnlyAsciiLetters) {
  char buffer[16];
  EXPECT_EQ(StrCopyLower("Content\\UI.XML", buffer, sizeof buffer), S_OK);
  EXPECT_STREQ(buffer, "content\\ui.xml");
  // Bytes of 0x80 and above are left alone; truncation is still reported.
  EXPECT_EQ(StrCopyLower("\xc4\xe3"
                         "AB\xc0",
                         buffer, 5),
            E_BUFFER_TOO_SMALL);
  EXPECT_STREQ(buffer,
               "\xc4\xe3"
               "ab");

  std::strcpy(buffer, "KEEP");
  EXPECT_EQ(StrCopyLower(nullptr, buffer, sizeof buffer), E_INVALIDARG);
  // Invalid arguments leave the destination as it was.
  EXPECT_EQ(StrCopyLower("x", buffer, 0), E_INVALIDARG);
  EXPECT_STREQ(buffer, "KEEP");
}

}  // namespace
}  // namespace VL3D
