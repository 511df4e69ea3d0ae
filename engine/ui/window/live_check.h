// Holds a dispatch scope over one operation on a window and tells whether an
// event handler raised meanwhile destroyed the window (which then stays in
// memory until the scope ends).
#pragma once
#include "engine/ui/window/window.h"

namespace VL3D::UI {

class WindowLiveCheck {
 public:
  explicit WindowLiveCheck(CVLWnd& window)
      : scope_(window.Host()),
        host_(window.Host()),
        self_(host_ != nullptr ? host_->Ref(&window) : WindowRef{&window, 0}) {}
  bool Alive() const { return host_ == nullptr || host_->IsLive(self_); }

 private:
  CVLUiHost::DispatchScope scope_;
  CVLUiHost* host_;
  WindowRef self_;
};

}  // namespace VL3D::UI
