// CVLTextBox: the single-line edit field over the text box core. Typed
// characters, keys and the mouse go to the core; every user edit fires
// OnChange(0). Input handlers run inside a dispatch scope and stop touching
// the box once an event handler has destroyed it.
#pragma once
#include <cstdint>
#include <string_view>

#include "engine/ui/widgets/text_box/text_box_model.h"
#include "engine/ui/window/window.h"

namespace VL3D::UI {

class CVLTextBox : public CVLWnd {
 public:
  static constexpr int32_t kCaretWidth = 2;
  // The same half-grey as the multi-line field's selection.
  static constexpr uint32_t kSelectionColor = 0x80808080u;

  explicit CVLTextBox(CVLUiHost* host = CVLUiHost::Default());

  HRESULT SetTextW(const char16_t* text, bool notify) override;
  HRESULT SetTextA(const char* text, bool notify) override;
  void PrepareResources(IUiResources* resources) override;
  // Only from another text box: read-only and the password character, then
  // the base look.
  void CopyStyle(const CVLWnd* source) override;
  void UpdateLayout() override;
  void Draw(IUiPainter& painter, float dt) override;
  HRESULT OnMouseMove(uint32_t flags, int32_t x, int32_t y) override;
  HRESULT OnLButtonDown(uint32_t flags, int32_t x, int32_t y) override;
  HRESULT OnChar(uint32_t flags, char16_t unit, uint32_t word) override;
  HRESULT OnKeyUp(uint32_t flags, uint32_t key, uint32_t word) override;
  HRESULT OnKeyDown(uint32_t flags, uint32_t key, uint32_t word) override;
  HRESULT OnFocus(uint32_t word) override;
  HRESULT OnLostFocus(uint32_t word) override;

  bool ReadOnly() const { return model_.ReadOnly(); }
  void SetReadOnly(bool on) { model_.SetReadOnly(on); }
  char16_t PasswordChar() const { return model_.PasswordChar(); }
  void SetPasswordChar(char16_t unit) { model_.SetPasswordChar(unit); }
  // Null goes back to the UI's clipboard (the system's in the program).
  void SetClipboard(ITextClipboard* clipboard) { clipboard_.SetOwn(clipboard); }
  CVLTextBoxModel& Model() { return model_; }

  // The window that holds the box (a drop-down list): after every user edit
  // its window text becomes the box's and it hears OnChange(0). The box is
  // then not a child of any frame and shows its caret when the owner says.
  CVLWnd* Owner() const { return owner_; }
  void SetOwner(CVLWnd* owner) { owner_ = owner; }
  void SetCaretShown(bool shown) { caretShown_ = shown; }

 private:
  int32_t TextLeft() const { return InnerRect().left + TextMarginX(); }
  void FitTextWidth();

  void OnEdited();

  WindowClipboard clipboard_;
  CVLTextBoxModel model_;
  CVLWnd* owner_ = nullptr;
  bool caretShown_ = false;
};

}  // namespace VL3D::UI
