// CVLButton and CVLPlaceHolder: plain windows that show their text. A
// button's look follows its visual state and its clicks raise "onclick" as
// any window's do; a place holder is the same window under its own tag, for
// images only.
#pragma once
#include "engine/ui/window/window.h"

namespace VL3D::UI {

class CVLButton : public CVLWnd {
 public:
  explicit CVLButton(CVLUiHost* host = CVLUiHost::Default());
  void DrawText(IUiPainter& painter, float dt) override;
};

class CVLPlaceHolder : public CVLWnd {
 public:
  explicit CVLPlaceHolder(CVLUiHost* host = CVLUiHost::Default());
  void DrawText(IUiPainter& painter, float dt) override;
};

// The text of a visible window that has not faded away.
void DrawVisibleText(CVLWnd& window, IUiPainter& painter);

}  // namespace VL3D::UI
