/*
 * Tests version list parsing, diffing and single-entry lookup. Names and Diff flatten results into
 * comparable strings. A plainly written parser and quadratic diff act as the reference for the
 * indexed VersionListDiff, checked on random lists, on lists derived from a local list by edits,
 * and on thousands of distinct names.
 */
#include "engine/package/version_list.h"

#include <gtest/gtest.h>

#include <random>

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

// Each change becomes its action letter followed by its name, space-separated, so both order and
// letters are compared.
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
  // "keep" differs only in digest case, so it gives no update. "CHANGE" matches "change" and takes
  // the remote spelling. "case" matches "Case" with the same digest. Adds and updates follow
  // remote order, then deletes follow local order.
  EXPECT_EQ(Diff(remote, local), "Anew UCHANGE Dgone Dalso gone ");
  EXPECT_EQ(Diff("", local), "Dkeep Dchange Dgone Dalso gone DCase ");
  EXPECT_EQ(Diff(local, ""), "Akeep Achange Agone Aalso gone ACase ");
  EXPECT_EQ(Diff(local, local), "");
  // A name listed twice is matched once per listing.
  EXPECT_EQ(Diff("x:" + kDigest + "\nx:" + other + "\n", "x:" + kDigest + "\n"), "Ax ");
}

TEST(VersionList, CompareAndRemoveTakesEachEntryOnce) {
  VersionListIndex list({{"Dir\\File.lua", kDigest}});
  // A match returns 'N' and removes the entry, so the same name asked again finds nothing and
  // returns 'A'.
  EXPECT_EQ(VersionListCompareAndRemove(list, {"dir\\file.LUA", kDigest}), 'N');
  EXPECT_EQ(VersionListCompareAndRemove(list, {"dir\\file.lua", kDigest}), 'A');
  EXPECT_TRUE(list.Remaining().empty());
}

namespace {

// Only ASCII letters are folded, so bytes above 0x7F must match exactly.
bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    auto fold = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    if (fold(a[i]) != fold(b[i])) return false;
  }
  return true;
}

// The list rules spelled out plainly, with a quadratic match: the reference
// the indexed diff must agree with.
std::vector<VersionEntry> PlainParse(std::string text) {
  // Everything from the first NUL on is dropped, matching the parser's refusal of text after it.
  text = text.substr(0, text.find('\0'));
  std::vector<VersionEntry> list;
  std::string line;
  // i runs up to and including the size, so a last line without a line end is still handled.
  for (size_t i = 0; i <= text.size(); ++i) {
    if (i < text.size() && text[i] != '\r' && text[i] != '\n') {
      line += text[i];
      continue;
    }
    // The last colon splits name from digest, so "dir\\x:y:..." keeps "dir\\x:y" as the name.
    const size_t colon = line.rfind(':');
    if (colon != std::string::npos && colon >= 1 && colon <= kMaxVersionNameLength &&
        line.size() - colon - 1 >= kMinDigestLength && line.size() - colon - 1 <= kMaxDigestLength) {
      list.push_back({line.substr(0, colon), line.substr(colon + 1)});
    }
    line.clear();
  }
  return list;
}

// Each remote entry takes the first untaken local entry with the same name, ignoring case. No
// match gives A, and a differing digest gives U. Leftover local entries become D in local order
// with an empty digest.
std::string PlainDiff(const std::string& remoteText, const std::string& localText) {
  const std::vector<VersionEntry> remote = PlainParse(remoteText);
  const std::vector<VersionEntry> local = PlainParse(localText);
  std::vector<bool> taken(local.size(), false);
  std::string out;
  for (const VersionEntry& r : remote) {
    size_t i = 0;
    while (i < local.size() && (taken[i] || !SameIgnoringCase(local[i].name, r.name))) ++i;
    if (i == local.size()) {
      out += "A" + r.name + "=" + r.digest + " ";
      continue;
    }
    taken[i] = true;
    if (!SameIgnoringCase(local[i].digest, r.digest)) out += "U" + r.name + "=" + r.digest + " ";
  }
  for (size_t i = 0; i < local.size(); ++i) {
    if (!taken[i]) out += "D" + local[i].name + "= ";
  }
  return out;
}

std::string IndexedDiff(const std::string& remote, const std::string& local) {
  std::vector<ChangeRecord> changes;
  VersionListDiff(remote, local, changes);
  std::string out;
  // The digest is printed too, so adds and updates must carry the remote digest.
  for (const auto& c : changes) out += std::string(1, c.action) + c.name + "=" + c.digest + " ";
  return out;
}

// Lists drawn from a few names in every letter case (so names repeat, within
// a list and across both), digests of two kinds, broken lines and all three
// line ends.
std::string RandomList(std::mt19937& random) {
  static const char* const names[] = {"a", "Dir\\File.lua", "dir\\x:y", "\xb5\xc7\xc2\xbc.lua",
                                      "UI\\Main.xml"};
  std::string text;
  const int lines = static_cast<int>(random() % 12);
  for (int i = 0; i < lines; ++i) {
    std::string name = names[random() % 5];
    for (char& c : name) {
      if (random() % 2 != 0 && c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    }
    // Lengths of 32, 48 or 64 are all valid. The random letter case tests case-blind digest
    // comparison, and the changed sixth character makes digests differ.
    std::string digest(32 + random() % 3 * 16, random() % 2 != 0 ? 'e' : 'E');
    if (random() % 3 == 0) digest[5] = 'f';
    if (random() % 10 == 0) digest.resize(31);  // too short: skipped
    if (random() % 10 == 0) name.clear();       // no name: skipped
    static const char* const ends[] = {"\r\n", "\n", "\r", "\n\n"};
    text += name + ":" + digest + ends[random() % 4];
  }
  // Only the final character goes, so "\r\n" and "\n\n" still end the last line, but "\n" or "\r"
  // leaves it unterminated.
  if (random() % 4 == 0 && !text.empty()) text.pop_back();  // the last line without its end
  return text;
}

}  // namespace

TEST(VersionList, IndexedDiffAgreesWithAPlainScan) {
  // A fixed seed makes every run draw the same lists.
  std::mt19937 random(17);
  for (int round = 0; round < 3000; ++round) {
    const std::string remote = RandomList(random);
    const std::string local = RandomList(random);
    ASSERT_EQ(IndexedDiff(remote, local), PlainDiff(remote, local)) << "remote:\n"
                                                                    << remote << "\nlocal:\n"
                                                                    << local;
  }
  // A remote list made from the local one by edits, as updates are: lines
  // removed, added, moved, repeated, renamed in another letter case or given
  // another digest. The diff takes lines in order while they follow and
  // looks the rest up; both must agree with the plain scan.
  for (int round = 0; round < 300; ++round) {
    std::vector<std::string> lines;
    for (int i = 0; i < 300; ++i) {
      // Half the names copy the line number and half are random, so names repeat; digests use
      // three letters.
      lines.push_back("Dir\\F" + std::to_string(random() % 2 == 0 ? i : static_cast<int>(random() % 300)) +
                      ":" + std::string(32, 'a' + static_cast<char>(random() % 3)));
    }
    std::string local, remote;
    for (const std::string& line : lines) local += line + "\r\n";
    for (size_t i = 0; i < lines.size(); ++i) {
      // One line in forty is taken from a random place, which moves lines out of order.
      std::string line = lines[random() % 40 == 0 ? random() % lines.size() : i];
      switch (random() % 40) {
        case 0:
          continue;  // removed
        case 1:
          remote += "New\\" + std::to_string(random()) + ":" + kDigest + "\n";
          break;
        case 2:
          // "Dir" becomes "dir", a rename in letter case only that must still match.
          line[0] = 'd';
          break;
        case 3:
          // The last digest character changes, so the line must come out as an update.
          line.back() = 'f';
          break;
        case 4:
          remote += line + "\n";
          break;  // listed twice
        default:
          break;
      }
      remote += line + "\n";
    }
    ASSERT_EQ(IndexedDiff(remote, local), PlainDiff(remote, local)) << "round " << round;
  }
  // Many distinct names: the index grows and probes past collisions.
  std::string remote, local;
  for (int i = 0; i < 5000; ++i) {
    local += "Content\\F" + std::to_string(i) + ":" + kDigest + "\n";
    // Since 3 and 5003 share no factor, the remote names are distinct. For example, i = 1 gives
    // f3, which matches F3, while i = 1667 gives f5001, which has no local match and becomes an
    // add.
    if (i % 7 != 0) remote += "CONTENT\\f" + std::to_string(i * 3 % 5003) + ":" + kDigest + "\r\n";
  }
  EXPECT_EQ(IndexedDiff(remote, local), PlainDiff(remote, local));
}
