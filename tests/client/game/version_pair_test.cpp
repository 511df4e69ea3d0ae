/*
 * Checks that ParseVersionPair reads the client and updater versions from a buffer of at least 16
 * bytes, split at the first comma, and refuses shorter buffers, a missing comma or an empty side.
 */
#include "client/game/version_pair.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using VL3D::Game::ParseVersionPair;
using VL3D::Game::VersionPair;

TEST(VersionPair, ReadsTheFirstSixteenBytesOnly) {
  const struct {
    std::string bytes;
    bool ok;
    const char* client;
    const char* updater;
  } cases[] = {
      {std::string("1.0.3,7\0\0\0\0\0\0\0\0\0", 16), true, "1.0.3", "7"},
      {"1.0.3,7\0\0\0\0\0\0\0\0", false, "", ""},            // 15 bytes
      {"1.2.3.4,5.6.7.8xyzw", true, "1.2.3.4", "5.6.7.8x"},  // 20 bytes: the first 16 count
      {"1234567890123,56", true, "1234567890123", "56"},     // exactly 16, no terminator
      {std::string("nocomma\0\0\0\0\0\0\0\0\0", 16), false, "", ""},
      {std::string(",x\0\0\0\0\0\0\0\0\0\0\0\0\0\0", 16), false, "", ""},
      {std::string("x,\0\0\0\0\0\0\0\0\0\0\0\0\0\0", 16), false, "", ""},
      {std::string("a,b,c\0\0\0\0\0\0\0\0\0\0\0", 16), true, "a", "b,c"},
  };
  for (const auto& c : cases) {
    // A heap copy of exactly the given size, so ASan sees any read past it.
    std::vector<uint8_t> bytes(c.bytes.begin(), c.bytes.end());
    VersionPair pair;
    ASSERT_EQ(ParseVersionPair(bytes.data(), bytes.size(), pair), c.ok) << c.bytes;
    if (!c.ok) continue;
    EXPECT_EQ(pair.client, c.client);
    EXPECT_EQ(pair.updater, c.updater);
  }
}
