// Check boxes toggle; radio buttons of one group turn each other off.
#include "engine/ui/widgets/bool_box/bool_box_group.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace VL3D::UI;

namespace {

struct Siblings {
  // Two radios of group 1, one of group 2, a check box and a fixed box.
  Siblings() {
    boxes[0].group = boxes[1].group = 1;
    boxes[2].group = 2;
    boxes[4].group = -1;
    for (BoolBoxState& box : boxes) all.push_back(&box);
  }
  void Click(int index) {
    BoolBoxClick(all, boxes[index], [this](BoolBoxState& box, bool checked) {
      events += std::to_string(&box - boxes) + (checked ? "+" : "-") + " ";
    });
  }
  std::string States() const {
    std::string out;
    for (const BoolBoxState& box : boxes) out += box.checked ? '1' : '0';
    return out;
  }
  BoolBoxState boxes[5];
  std::vector<BoolBoxState*> all;
  std::string events;
};

TEST(BoolBoxGroup, ClicksOnRadiosAndCheckBoxes) {
  Siblings s;
  s.Click(0);
  s.Click(2);
  s.Click(1);  // turns 0 off first, then itself on
  s.Click(1);  // a checked radio stays on
  s.Click(3);
  s.Click(3);
  s.Click(4);  // a negative group keeps its state
  EXPECT_EQ(s.States(), "01100");
  EXPECT_EQ(s.events, "0+ 2+ 0- 1+ 3+ 3- ");

  s.boxes[3].autoCheck = false;
  s.Click(3);
  EXPECT_EQ(s.States(), "01100");
}

TEST(BoolBoxGroup, SetCheckWithoutNotifyStillClearsTheGroup) {
  Siblings s;
  std::string events;
  const auto listener = [&](BoolBoxState& box, bool checked) {
    events += std::to_string(&box - s.boxes) + (checked ? "+" : "-") + " ";
  };
  BoolBoxSetCheck(s.all, s.boxes[0], true, false, listener);
  BoolBoxSetCheck(s.all, s.boxes[1], true, false, listener);
  BoolBoxSetCheck(s.all, s.boxes[1], true, true, listener);  // unchanged: nothing
  EXPECT_EQ(s.States(), "01000");
  EXPECT_EQ(events, "0- ");  // the others are always told
}

}  // namespace
