#include "engine/package/version_list.h"

#include <gtest/gtest.h>

using namespace VL3D;

namespace {

const std::string kDigest(32, 'a');

std::vector<std::string> Names(std::string_view text) {
  std::vector<VersionEntry> list;
  VersionListParse(text, list);
  std::vector<std::string> names;
  for (const auto& e : list) names.push_back(e.name + "=" + e.digest);
  return names;
}

std::string Diff(std::string_view remote, std::string_view local) {
  std::vector<ChangeRecord> changes;
  VersionListDiff(remote, local, changes);
  std::string out;
  for (const auto& c : changes) out += std::string(1, c.action) + c.name + " ";
  return out;
}

}  // namespace

TEST(VersionList, ParsesValidLinesOnly) {
  const std::string d31(31, 'b'), d64(64, 'c'), d65(65, 'd');
  const std::string n258(258, 'n'), n259(259, 'n');
  struct Case {
    std::string text;
    std::vector<std::string> names;
  } cases[] = {
      {"a:" + kDigest + "\r\nb:" + kDigest + "\n\n\rc:" + kDigest + "\r",
       {"a=" + kDigest, "b=" + kDigest, "c=" + kDigest}},
      {"x:y:" + kDigest + "\n", {"x:y=" + kDigest}},
      {"short:" + d31 + "\nlong:" + d64 + "\ntoo:" + d65 + "\n", {"long=" + d64}},
      {n258 + ":" + kDigest + "\n" + n259 + ":" + kDigest + "\n:" + kDigest + "\n", {n258 + "=" + kDigest}},
      {"no colon " + kDigest + "\n", {}},
      // A last line without a line end is read: dropping it would delete a current file.
      {"a:" + kDigest + "\nlast:" + kDigest, {"a=" + kDigest, "last=" + kDigest}},
      {std::string("a:") + kDigest + std::string("\0b:", 3) + kDigest, {"a=" + kDigest}},
      {"", {}},
      {"\r\n\r\n", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(Names(c.text), c.names) << c.text;
}

TEST(VersionList, DiffGivesAddsUpdatesThenDeletes) {
  const std::string other(32, 'f');
  const std::string upper(32, 'A');
  const std::string local = "keep:" + kDigest + "\nchange:" + kDigest + "\ngone:" + kDigest +
                            "\nalso gone:" + kDigest + "\nCase:" + kDigest + "\n";
  const std::string remote =
      "new:" + kDigest + "\nCHANGE:" + other + "\nkeep:" + upper + "\ncase:" + kDigest + "\n";
  EXPECT_EQ(Diff(remote, local), "Anew UCHANGE Dgone Dalso gone ");
  EXPECT_EQ(Diff("", local), "Dkeep Dchange Dgone Dalso gone DCase ");
  EXPECT_EQ(Diff(local, ""), "Akeep Achange Agone Aalso gone ACase ");
  EXPECT_EQ(Diff(local, local), "");
  // A name listed twice is matched once per listing.
  EXPECT_EQ(Diff("x:" + kDigest + "\nx:" + other + "\n", "x:" + kDigest + "\n"), "Ax ");
}

TEST(VersionList, CompareAndRemoveTakesEachEntryOnce) {
  VersionListIndex list({{"Dir\\File.lua", kDigest}});
  EXPECT_EQ(VersionListCompareAndRemove(list, {"dir\\file.LUA", kDigest}), 'N');
  EXPECT_EQ(VersionListCompareAndRemove(list, {"dir\\file.lua", kDigest}), 'A');
  EXPECT_TRUE(list.Remaining().empty());
}
