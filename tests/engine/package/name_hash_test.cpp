#include "engine/package/name_hash.h"

#include <gtest/gtest.h>

#include <string>

using namespace VL3D;

namespace {

// Computed by a separate reference script, not by the code under test.
struct HashVector {
  std::string path;
  uint32_t a, b, c;
};

std::string LongPath() {
  std::string path = "Content\\";
  for (int i = 0; i < 48; ++i) path += "deep\\";
  return path + "file.xml";  // 256 bytes
}

const HashVector kVectors[] = {
    {"", 0x00000000, 0x00000000, 0x00000000},
    {"a", 0x00000061, 0x82249440, 0x00000071},
    {"Content\\objlib\\run.lua", 0x333DB76A, 0x82011691, 0xBFDE2474},
    // Letter case does not matter.
    {"content\\OBJLIB\\RUN.LUA", 0x333DB76A, 0x82011691, 0xBFDE2474},
    // "Content\界面\登录.lua" in GBK: bytes of 0x80 and above count as negative.
    {"Content\\\xbd\xe7\xc3\xe6\\\xb5\xc7\xc2\xbc.lua", 0x6A6843B0, 0x8601CED0, 0x0B256683},
    {"\x80\xff\xfe", 0x1E6B9E27, 0x03247A91, 0xFFC040ED},
    {LongPath(), 0x756C946A, 0x872032D0, 0x56202EAA},
};

}  // namespace

TEST(NameHash, MatchesReferenceVectors) {
  ASSERT_EQ(LongPath().size(), 256u);
  for (const auto& v : kVectors) {
    EXPECT_EQ(PackageNameHashA(v.path), v.a) << v.path;
    EXPECT_EQ(PackageNameHashB(v.path), v.b) << v.path;
    EXPECT_EQ(PackageNameHashC(v.path), v.c) << v.path;
    // The one-pass triple agrees with the three single hashes.
    EXPECT_EQ(PackageHashName(v.path), (PackageNameHashes{v.a, v.b, v.c})) << v.path;
  }
}

// The one-pass triple takes long paths in two parts; around the seam it must
// still agree with the plain hashes.
TEST(NameHash, OnePassAgreesWithTheSingleHashesAtAnyLength) {
  std::string path;
  for (size_t length : {0, 1, 2, 31, 255, 511, 512, 513, 1000}) {
    while (path.size() < length) path += static_cast<char>("Ab\\\xc1z9."[path.size() % 7]);
    path.resize(length);
    EXPECT_EQ(PackageHashName(path),
              (PackageNameHashes{PackageNameHashA(path), PackageNameHashB(path), PackageNameHashC(path)}))
        << length;
  }
}

TEST(NameHash, OnlyAsciiLettersAreFolded) {
  // 0xC1 is not 'A' + 0x80: high bytes are never folded.
  EXPECT_NE(PackageHashName("\xc1"), PackageHashName("\xe1"));
  EXPECT_EQ(PackageHashName("X\xc1Y"), PackageHashName("x\xc1y"));
}
