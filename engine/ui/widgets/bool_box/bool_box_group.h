// Check boxes and radio buttons apart from any window. A box of group 0 is a
// check box; boxes of the same group of 1 or more among one parent's
// children are radio buttons of which a click only turns one on; a
// negative group keeps its state on a click.
#pragma once
#include <cstdint>
#include <functional>
#include <span>

namespace VL3D::UI {

struct BoolBoxState {
  bool checked = false;
  bool autoCheck = true;
  int32_t group = 0;
};

// Called for each box whose state changed, when notifying ("oncheck").
using BoolBoxCheckListener = std::function<void(BoolBoxState& box, bool checked)>;

// Stores checked on box (nothing when unchanged). Checking a radio button
// first unchecks, with notification, the other boxes of its group among
// siblings (the parent's children, box among them or not).
void BoolBoxSetCheck(std::span<BoolBoxState* const> siblings, BoolBoxState& box, bool checked, bool notify,
                     const BoolBoxCheckListener& listener);

// A left click with auto-check: check boxes toggle, radio buttons turn on.
void BoolBoxClick(std::span<BoolBoxState* const> siblings, BoolBoxState& box,
                  const BoolBoxCheckListener& listener);

}  // namespace VL3D::UI
