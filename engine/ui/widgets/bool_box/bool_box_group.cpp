/*
 * Stores check states on boxes that belong to no window. BoolBoxSetCheck writes one state and, for
 * a radio button being checked, first clears the other boxes of its group through recursive calls.
 * BoolBoxClick screens a click by auto-check and group before handing it on.
 */
#include "engine/ui/widgets/bool_box/bool_box_group.h"

namespace VL3D::UI {

void BoolBoxSetCheck(std::span<BoolBoxState* const> siblings, BoolBoxState& box, bool checked, bool notify,
                     const BoolBoxCheckListener& listener) {
  // Returning at once on an unchanged state ends the recursion, so a sibling already unchecked is
  // neither written nor announced.
  if (box.checked == checked) return;
  box.checked = checked;
  if (checked && box.group >= 1) {
    for (BoolBoxState* other : siblings) {
      if (other != nullptr && other != &box && other->group == box.group) {
        BoolBoxSetCheck(siblings, *other, false, true, listener);
      }
    }
  }
  if (notify && listener) listener(box, checked);
}

void BoolBoxClick(std::span<BoolBoxState* const> siblings, BoolBoxState& box,
                  const BoolBoxCheckListener& listener) {
  if (!box.autoCheck) return;
  if (box.group < 0 || (box.group != 0 && box.checked)) return;
  BoolBoxSetCheck(siblings, box, !box.checked, true, listener);
}

}  // namespace VL3D::UI
