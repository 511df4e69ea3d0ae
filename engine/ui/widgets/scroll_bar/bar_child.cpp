/*
 * Detaches a scroll bar from its host window and frees it, through the host's Destroy when there
 * is a host and with delete otherwise.
 */
#include "engine/ui/widgets/scroll_bar/bar_child.h"

#include "engine/ui/window/window_host.h"

namespace VL3D::UI {

void DestroyBarChild(CVLUiHost* host, CVLScrollBar* bar) {
  if (bar == nullptr) return;
  bar->SetHostWindow(nullptr);
  if (host != nullptr) {
    host->Destroy(bar);
  } else {
    delete bar;
  }
}

}  // namespace VL3D::UI
