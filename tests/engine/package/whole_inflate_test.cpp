// The whole-buffer inflater that reads members against zlib's streaming one:
// the same bytes and the same refusals, on the package fuzz seeds' deflated
// members and on damaged copies of their streams.
#include "engine/package/whole_inflate.h"

#include "engine/package/package.h"
#include "engine/package/raw_deflate.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using namespace VL3D;

namespace {

using Bytes = std::vector<uint8_t>;

struct Outcome {
  HRESULT result;
  Bytes bytes;  // only on success
  bool operator==(const Outcome&) const = default;
};

Outcome Inflate(HRESULT (*inflater)(const void*, size_t, void*, size_t), const Bytes& stream,
                size_t outLength) {
  Bytes out(outLength + 1, 0xA5);
  const HRESULT hr = inflater(stream.empty() ? nullptr : stream.data(), stream.size(), out.data(), outLength);
  if (hr != S_OK) return {hr, {}};
  EXPECT_EQ(out[outLength], 0xA5) << "wrote past the exact size";
  out.resize(outLength);
  return {hr, out};
}

// Both inflaters on one stream and output size; returns whether it inflated.
bool ExpectSameOutcome(const Bytes& stream, size_t outLength, const std::string& what) {
  const Outcome whole = Inflate(&InflateWhole, stream, outLength);
  const Outcome zlib = Inflate(&InflateRawExact, stream, outLength);
  EXPECT_EQ(whole.result, zlib.result) << what << ", output size " << outLength;
  EXPECT_TRUE(whole.bytes == zlib.bytes) << what << ", output size " << outLength;
  return zlib.result == S_OK;
}

struct Member {
  std::string where;
  Bytes stream;
  size_t unpacked;
};

// Every deflated member of every seed package.
std::vector<Member> SeedMembers() {
  std::vector<Member> members;
  for (const char* folder : {"fuzz/seeds/fuzz_package", "fuzz/seeds/fuzz_package_rebuild"}) {
    for (const auto& file :
         std::filesystem::directory_iterator(std::filesystem::path(ORV_SOURCE_DIR) / folder)) {
      std::ifstream in(file.path(), std::ios::binary);
      Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      Package package;
      if (PackageOpenMemory(package, bytes, "Content.vlp") != S_OK) continue;
      for (const PackageEntry& entry : PackageDirectory(package)) {
        if (!entry.in_use() || !entry.deflated() || !EntryFitsFile(entry, bytes.size())) continue;
        members.push_back(
            {file.path().filename().string() + " @" + std::to_string(entry.offset),
             Bytes(bytes.begin() + entry.offset, bytes.begin() + entry.offset + entry.storedSize),
             entry.unpackedSize});
      }
      PackageRelease(package);
    }
  }
  return members;
}

}  // namespace

TEST(WholeInflate, MatchesZlibOnSeedMembersAndTheirDamage) {
  const std::vector<Member> members = SeedMembers();
  ASSERT_GE(members.size(), 2u) << "the seeds hold deflated members";
  for (const Member& m : members) {
    // The stored size inflates; one byte less or more is refused by both.
    EXPECT_TRUE(ExpectSameOutcome(m.stream, m.unpacked, m.where));
    ExpectSameOutcome(m.stream, m.unpacked + 1, m.where);
    if (m.unpacked > 0) ExpectSameOutcome(m.stream, m.unpacked - 1, m.where);
    // Bytes after the stream's end are ignored by both.
    Bytes trailing = m.stream;
    trailing.insert(trailing.end(), {0xFF, 0x00, 0x13});
    EXPECT_TRUE(ExpectSameOutcome(trailing, m.unpacked, m.where + " with trailing bytes"));
    // Every cut of the stream.
    for (size_t cut = 0; cut < m.stream.size(); ++cut) {
      ExpectSameOutcome(Bytes(m.stream.begin(), m.stream.begin() + cut), m.unpacked,
                        m.where + " cut to " + std::to_string(cut));
    }
    // One flipped bit in every byte, the bit moving along.
    for (size_t at = 0; at < m.stream.size(); ++at) {
      Bytes flipped = m.stream;
      flipped[at] ^= static_cast<uint8_t>(1u << (at % 8));
      ExpectSameOutcome(flipped, m.unpacked, m.where + " flipped at " + std::to_string(at));
    }
  }
}

TEST(WholeInflate, MatchesZlibOnHandMadeBlocks) {
  struct Case {
    const char* what;
    Bytes stream;
    size_t outLength;
    bool inflates;
  };
  const Case cases[] = {
      // A final stored block of three bytes.
      {"stored", {0x01, 0x03, 0x00, 0xFC, 0xFF, 'a', 'b', 'c'}, 3, true},
      {"stored with a wrong length check", {0x01, 0x03, 0x00, 0xFC, 0xFE, 'a', 'b', 'c'}, 3, false},
      // The empty member as deflate writes it (a fixed block with only its end).
      {"empty", {0x03, 0x00}, 0, true},
      {"reserved block type", {0x07, 0x00}, 0, false},
      // Fixed block: literal 'a', then a match of length 3 with distance code
      // 30, which no stream may use, then the end of block.
      {"distance code 30", {0x4B, 0x04, 0xF2, 0x01, 0x00}, 4, false},
      // The same with distance code 0 (distance 1): "aaaa".
      {"distance 1", {0x4B, 0x04, 0x02, 0x00}, 4, true},
      // A match reaching before the first byte.
      {"distance too far back", {0x4B, 0x04, 0x82, 0x00}, 4, false},
      // Dynamic block with an empty code-length code.
      {"empty code-length code", {0x05, 0x00, 0x00, 0x00, 0x00, 0x00}, 1, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ExpectSameOutcome(c.stream, c.outLength, c.what), c.inflates) << c.what;
  }
}

TEST(WholeInflate, RefusesWhatTheStreamingInflaterRefusesUpFront) {
  const Bytes empty = {0x03, 0x00};
  uint8_t out[4];
  EXPECT_EQ(InflateWhole(nullptr, 2, out, 0), E_FAIL);
  EXPECT_EQ(InflateWhole(empty.data(), 0, out, 0), E_FAIL);
  EXPECT_EQ(InflateWhole(empty.data(), empty.size(), nullptr, 1), E_FAIL);
  EXPECT_EQ(InflateWhole(empty.data(), empty.size(), out, size_t{UINT32_MAX} + 1), E_FAIL);
  EXPECT_EQ(InflateWhole(empty.data(), empty.size(), nullptr, 0), S_OK);
}
