#include "updater/core/instance_lock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace Wendrel {
namespace {

TEST(InstanceLock, SecondHolderOfTheSameFolderIsRefusedUntilTheFirstEnds) {
  char pattern[] = "/tmp/wendrel_lock_XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  std::string folder = pattern;
  {
    InstanceLock first;
    ASSERT_EQ(first.Acquire(folder), InstanceLock::Result::kAcquired);
    InstanceLock second;
    EXPECT_EQ(second.Acquire(folder), InstanceLock::Result::kAlreadyRunning);
  }
  InstanceLock third;
  EXPECT_EQ(third.Acquire(folder), InstanceLock::Result::kAcquired);
  InstanceLock nowhere;
  EXPECT_EQ(nowhere.Acquire(folder + "/missing"), InstanceLock::Result::kFailed);
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace Wendrel
