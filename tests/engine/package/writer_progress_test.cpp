#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "engine/package/package_writer.h"

namespace VL3D {
namespace {

ChangeRecord Add(std::string name, std::string bytes, char action = kChangeAdd) {
  return {std::move(name), std::vector<uint8_t>(bytes.begin(), bytes.end()), action, 0};
}

// The rebuild reports every member of the new package once, copies first,
// in order, each with the new package's member count.
TEST(PackageWriterProgress, ReportsEveryMemberCopiedOrWritten) {
  char pattern[] = "/tmp/orv-writer-progress-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string folder = pattern;
  Package record;
  PackageInit(record);
  ASSERT_EQ(PackageCreate(folder + "/old.vlp", 0, record, {Add("a", "1"), Add("b", "2"), Add("c", "3")}),
            S_OK);

  std::vector<std::pair<size_t, size_t>> calls;
  const std::vector<ChangeRecord> changes = {
      Add("b", "22", kChangeUpdate), Add("d", "4"), {"c", std::nullopt, kChangeDelete, 0}, Add("loose", "x")};
  std::vector<ChangeRecord> withLoose = changes;
  withLoose.back().location = kLocationLooseFile;
  EXPECT_EQ(PackageApplyChanges(folder + "/old.vlp", record, folder + "/new.vlp", withLoose,
                                [&](size_t index, size_t total) { calls.emplace_back(index, total); }),
            S_OK);
  // a copied; b and d written; c deleted; the loose file never enters.
  EXPECT_EQ(calls, (std::vector<std::pair<size_t, size_t>>{{0, 3}, {1, 3}, {2, 3}}));
  PackageRelease(record);
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace VL3D
