// Where a test writes a picture for a person to look at: a folder of its own
// per test program and test, so tests running side by side never write over
// each other's pictures:
//
//   <build folder>/test-shots/<test program>/<Suite.Test>/<name>
//
// e.g. build/test-shots/client_home_gl_tests/HomeE2e.Walks/home-screenshot.png.
// The folders are made on the way.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/build_paths.h"

namespace orv_test {

inline std::string ShotPath(const std::string& name) {
  std::error_code error;
  const std::string program = std::filesystem::read_symlink("/proc/self/exe", error).filename().string();
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string testName =
      test != nullptr ? std::string(test->test_suite_name()) + "." + test->name() : "outside-tests";
  for (char& c : testName) {
    if (c == '/') c = '_';  // parameterised names
  }
  const std::filesystem::path folder = std::filesystem::path(orv::test::BuildFolder()) / "test-shots" /
                                       (program.empty() ? "test" : program) / testName;
  std::filesystem::create_directories(folder, error);
  return (folder / name).string();
}

}  // namespace orv_test
