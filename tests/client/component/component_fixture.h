// A program folder with an installed component and a static-content stand-in
// publishing another version of it, both built here with the engine's own
// package writer. Component packages name their members below the package's
// base name ("com\7\main.lua" is the member "main.lua" of "com\7.vlp").
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "client/component/component_jobs.h"
#include "client/component/component_status.h"
#include "tests/support/temp_folder.h"
#include "tools/standin/standin_server.h"

namespace orv_test {

// Member names (engine form) and their contents.
using MemberSet = std::vector<std::pair<std::string, std::string>>;

// A version file as the server publishes it: 16 header bytes, then the
// deflated list of the members with their MD5 texts.
std::string ComponentListFile(const MemberSet& members);
// A version file of a list text as given.
std::string ComponentListFileOfText(const std::string& listText);
// A base-relative package holding the members (".lua" and ".xml" deflated).
std::string ComponentPackageBytes(const MemberSet& members);

// The status words of component 7's jobs, each checked to be one of the
// static words.
class WordLog : public VL3D::Game::IComponentStatusSink {
 public:
  void PostStatus(uint32_t id, const char* word) override {
    EXPECT_EQ(id, 7u);
    EXPECT_EQ(VL3D::Game::ComponentStatus::WordFromMessageValue(reinterpret_cast<intptr_t>(word)), word)
        << "not one of the static words";
    words.push_back(word);
  }
  std::vector<std::string> words;
};

class ComponentFixture : public ::testing::Test {
 protected:
  static constexpr uint32_t kId = 7;

  void SetUp() override;
  void TearDown() override { server.reset(); }

  // "com\7.vlp" and "com\7.cfg" in the program folder.
  void Install(const MemberSet& members);
  // "com/7.vlp", "com/7.cfg" and every member as "com/7/<name>" on the server.
  void Publish(const MemberSet& members);

  // Real paths below the program folder and the served folder.
  std::string ProgramPath(const std::string& relative) const { return program + "/" + relative; }
  std::string ServedPath(const std::string& relative) const { return served + "/" + relative; }
  bool Exists(const std::string& path) const;

  // Every member of the program folder's package, read through the reader;
  // false when the package does not open or a member does not read.
  ::testing::AssertionResult PackageHolds(const MemberSet& members,
                                          const std::vector<std::string>& absent = {});

  orv::test::TempFolder temp;
  std::string program, served;
  std::unique_ptr<standin::Server> server;
};

}  // namespace orv_test
