#include "platform/window/window_slot.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <set>

#include "tests/support/temp_folder.h"

namespace {

using platform::window::WindowSlot;

// Copies running at once take different slots, so their windows open at
// different places; a slot given back is taken again by the next copy.
TEST(WindowSlotTest, CopiesRunningAtOnceTakeDifferentSlotsAndFreedOnesAreTakenAgain) {
  orv::test::TempFolder folder;
  ASSERT_EQ(setenv("XDG_RUNTIME_DIR", folder.path().c_str(), 1), 0);
  std::set<int> taken;
  std::unique_ptr<WindowSlot> slots[3];
  for (auto& slot : slots) {
    slot = std::make_unique<WindowSlot>();
    EXPECT_TRUE(taken.insert(slot->Index()).second) << "slot " << slot->Index() << " twice";
    EXPECT_EQ(slot->Offset(), slot->Index() * WindowSlot::kOffsetPixels);
  }
  EXPECT_EQ(taken, (std::set<int>{0, 1, 2}));
  slots[1].reset();
  EXPECT_EQ(WindowSlot().Index(), 1);
  unsetenv("XDG_RUNTIME_DIR");
}

}  // namespace
