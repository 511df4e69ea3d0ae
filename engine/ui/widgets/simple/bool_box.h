// CVLBoolBox: a check box (group 0) or a radio button (group 1 or more; the
// boxes of one group among a parent frame's children turn each other off).
// The background is the box, the foreground the check mark drawn over it
// while checked; both fill the window rectangle in their own draw mode.
#pragma once
#include "engine/ui/widgets/bool_box/bool_box_group.h"
#include "engine/ui/window/window.h"

namespace VL3D::UI {

class CVLBoolBox : public CVLWnd {
 public:
  explicit CVLBoolBox(CVLUiHost* host = CVLUiHost::Default());

  bool Checked() const { return state_.checked; }
  bool AutoCheck() const { return state_.autoCheck; }
  void SetAutoCheck(bool on) { state_.autoCheck = on; }
  int32_t Group() const { return state_.group; }
  void SetGroup(int32_t group) { state_.group = group; }
  // Nothing when unchanged; checking a radio button unchecks the others of
  // its group (with "oncheck"), then with notify this one raises "oncheck".
  void SetCheck(bool checked, bool notify);
  // Stores the flag alone (layout files).
  void SetCheckedFlag(bool checked) { state_.checked = checked; }

  void CopyStyle(const CVLWnd* source) override;
  void Draw(IUiPainter& painter, float dt) override;
  void DrawText(IUiPainter& painter, float dt) override;
  HRESULT OnLButtonDown(uint32_t flags, int32_t x, int32_t y) override;

 private:
  // Runs op over the bool boxes among the parent's children.
  void WithSiblings(
      const std::function<void(std::span<BoolBoxState* const>, const BoolBoxCheckListener&)>& op);

  BoolBoxState state_;
};

}  // namespace VL3D::UI
