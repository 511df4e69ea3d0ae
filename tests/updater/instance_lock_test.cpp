/*
 * Tests the folder lock: while one InstanceLock holds a folder, a second is told kAlreadyRunning;
 * once both leave their scope, a third acquires it; a folder that does not exist gives kFailed.
 */
#include "updater/core/instance_lock.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/temp_folder.h"

namespace Wendrel {
namespace {

TEST(InstanceLock, SecondHolderOfTheSameFolderIsRefusedUntilTheFirstEnds) {
  orv::test::TempFolder temp;
  ASSERT_FALSE(temp.path().empty());
  const std::string& folder = temp.path();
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
}

}  // namespace
}  // namespace Wendrel
