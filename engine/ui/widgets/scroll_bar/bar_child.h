// Letting go of the scroll bar a scrolling control owns as its child.
#pragma once
#include "engine/ui/widgets/scroll_bar/scroll_bar.h"

namespace VL3D::UI {

// Cuts the bar from its control and frees it: through the host, which may
// be walking its windows, or at once without one. Null does nothing.
void DestroyBarChild(CVLUiHost* host, CVLScrollBar* bar);

}  // namespace VL3D::UI
