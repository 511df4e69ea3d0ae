// The mouse over a scroll bar that is a child of a scrolling control: the
// control forwards its moves, and the bar hears that the mouse entered,
// moved over or left it, as a window under the mouse would.
#pragma once
#include <cstdint>

#include "engine/ui/widgets/scroll_bar/scroll_bar.h"

namespace VL3D::UI {

// over: the mouse is on the bar now; hovering: whether it was, updated.
// The bar's handlers may free the control: callers check it lives after.
void ForwardBarHover(CVLScrollBar& bar, bool& hovering, bool over, uint32_t flags, int32_t x, int32_t y);

}  // namespace VL3D::UI
