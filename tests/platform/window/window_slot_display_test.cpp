#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/window/window_slot.h"
#include "tests/support/temp_folder.h"

namespace {

using platform::window::WindowSlot;

// Copies on other displays do not push a window away from its place: each
// display counts its own slots, whatever other copies run elsewhere.
TEST(WindowSlotDisplayTest, EachDisplayCountsItsOwnSlots) {
  orv::test::TempFolder folder;
  ASSERT_EQ(setenv("XDG_RUNTIME_DIR", folder.path().c_str(), 1), 0);
  const char* before = std::getenv("DISPLAY");
  const std::string saved = before != nullptr ? before : "";
  unsetenv("WAYLAND_DISPLAY");

  setenv("DISPLAY", ":20", 1);
  WindowSlot first;
  setenv("DISPLAY", ":21", 1);
  WindowSlot elsewhere;
  setenv("DISPLAY", "../:20/x", 1);  // not a path: stays in the folder
  WindowSlot odd;
  setenv("DISPLAY", ":20", 1);
  WindowSlot second;
  EXPECT_EQ(first.Index(), 0);
  EXPECT_EQ(elsewhere.Index(), 0);
  EXPECT_EQ(odd.Index(), 0);
  EXPECT_EQ(second.Index(), 1);

  if (before != nullptr) {
    setenv("DISPLAY", saved.c_str(), 1);
  } else {
    unsetenv("DISPLAY");
  }
  unsetenv("XDG_RUNTIME_DIR");
}

}  // namespace
