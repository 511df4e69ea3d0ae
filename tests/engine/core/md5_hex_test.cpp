/*
 * Checks Md5Hex, which writes the MD5 digest of a byte range as 32 lower-case hex digits plus a
 * terminator and returns the buffer it wrote to. Given no buffer, it allocates one that is
 * released with delete[]; null data is accepted only with length 0.
 */
#include "engine/core/md5_hex.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace VL3D {
namespace {

TEST(Md5HexTest, GivesTheDigestsOfRfc1321InLowerCase) {
  const struct {
    const char* input;
    const char* digest;
  } cases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"a", "0cc175b9c0f1b6a831c399e269772661"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
  };
  for (const auto& c : cases) {
    char text[kMd5HexSize];
    // The '#' fill proves that both the digest and its terminator are written.
    std::memset(text, '#', sizeof text);
    EXPECT_EQ(Md5Hex(text, c.input, std::strlen(c.input)), text);
    EXPECT_STREQ(text, c.digest) << c.input;
  }
}

TEST(Md5HexTest, AllocatesWhenGivenNoBufferAndRefusesNullData) {
  std::unique_ptr<char[]> text(Md5Hex(nullptr, "abc", 3));
  ASSERT_NE(text, nullptr);
  EXPECT_STREQ(text.get(), "900150983cd24fb0d6963f7d28e17f72");
  char buffer[kMd5HexSize];
  EXPECT_STREQ(Md5Hex(buffer, nullptr, 0), "d41d8cd98f00b204e9800998ecf8427e");
  EXPECT_EQ(Md5Hex(buffer, nullptr, 5), nullptr);
}

}  // namespace
}  // namespace VL3D
