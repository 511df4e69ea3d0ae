/*
 * Checks the Md5 function against a table of inputs and their expected digests. Each digest is
 * turned into lowercase hex text, so a mismatch in the failure message shows both values in the
 * same form as the table.
 */
#include "platform/crypto/md5.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

// Writes each digest byte as two lowercase hex digits; buf holds those two digits plus the
// terminating NUL that snprintf writes.
std::string Hex(const platform::crypto::Md5Digest& d) {
  std::string out;
  char buf[3];
  for (uint8_t b : d) {
    std::snprintf(buf, sizeof buf, "%02x", b);
    out += buf;
  }
  return out;
}

}  // namespace

TEST(Md5, Rfc1321Vectors) {
  const struct {
    const char* input;
    const char* digest;
  } cases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"a", "0cc175b9c0f1b6a831c399e269772661"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
       "d174ab98d277d9f5a5611c2c9f419d9f"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
  };
  for (const auto& c : cases) {
    platform::crypto::Md5Digest d{};
    // The length comes from char_traits, so the empty input is hashed as zero bytes rather than
    // skipped.
    ASSERT_TRUE(platform::crypto::Md5(c.input, std::char_traits<char>::length(c.input), d));
    EXPECT_EQ(Hex(d), c.digest) << c.input;
  }
}
