/*
 * Turns the owner's flag for the mouse being over the bar into enter, move and leave calls,
 * tracking the previous state in hovering.
 */
#include "engine/ui/widgets/scroll_bar/bar_hover.h"

namespace VL3D::UI {

void ForwardBarHover(CVLScrollBar& bar, bool& hovering, bool over, uint32_t flags, int32_t x, int32_t y) {
  if (over && !hovering) {
    hovering = true;
    bar.OnMouseEnter(flags, x, y);
  } else if (over) {
    bar.OnMouseMove(flags, x, y);
  } else if (hovering) {
    hovering = false;
    bar.OnMouseLeave(0);
  }
}

}  // namespace VL3D::UI
