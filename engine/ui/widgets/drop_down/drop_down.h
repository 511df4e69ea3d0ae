// CVLDropDownList: an edit field with a pop-up list. It owns a CVLTextBox
// over its client area (not a child of any frame: the drop-down routes input
// to it and draws it) and a CVLListBox named "L____DROP____LISTBOX" that it
// hangs on its own parent frame, so the list can open below (or, near the
// bottom of the UI, above) the drop-down over its siblings.
//
// Lifetime. The list box belongs to the parent frame once added; the
// drop-down keeps only a checked reference to it, so a list freed with its
// frame or by a script is never touched again, and the drop-down's
// destructor hands the list to the host's deferred destruction instead of
// taking it out of a child list the frame may be walking.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/ui/text/text_buffer.h"
#include "engine/ui/window/window.h"

namespace VL3D::UI {

class CVLListBox;
class CVLTextBox;

class CVLDropDownList : public CVLWnd {
 public:
  static constexpr const char* kListName = "L____DROP____LISTBOX";
  static constexpr int32_t kDefaultListHeight = 80;
  static constexpr int32_t kIbeamCursor = 2;

  explicit CVLDropDownList(CVLUiHost* host = CVLUiHost::Default());
  ~CVLDropDownList() override;

  // The list box while it lives, else null; the text box, else null.
  CVLListBox* List() const;
  CVLTextBox* TextBox() const { return textBox_; }

  int32_t Selection() const { return selection_; }
  int32_t ItemHeight() const { return itemHeight_; }
  void SetItemHeight(int32_t height) { itemHeight_ = height; }
  int32_t ListHeight() const { return listHeight_; }
  void SetListHeight(int32_t height) { listHeight_ = height; }
  const std::string& ListStyle() const { return listStyle_; }
  // At most 63 characters are kept.
  void SetListStyle(const char* name);
  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool on);
  CVLTextBuffer& ReserveText() { return reserveText_; }

  // Items before the list exists: the layout's "items" are kept here and
  // added when the list is made.
  void AddPendingItem(std::u16string text, uint32_t data);

  // Item operations on the list box; nothing without one.
  HRESULT InsertItem(int32_t index, const char16_t* text, uint32_t data);
  HRESULT SetItem(int32_t index, const char16_t* text, uint32_t data);
  HRESULT ExChangeItem(int32_t first, int32_t second);
  // The list's selection; when it changed, OnSelChange with the new one.
  void SetSelectionItem(int32_t index);
  // Empties the list and forgets the selected index.
  void Clear();
  // Opens (focus, show, mouse capture) or closes the pop-up.
  void PopupList(bool open);
  bool ListOpen() const;

  HRESULT SetTextW(const char16_t* text, bool notify) override;
  HRESULT SetTextA(const char* text, bool notify) override;
  void UpdateLayout() override;
  void PrepareResources(IUiResources* resources) override;
  void CopyStyle(const CVLWnd* source) override;
  void DrawText(IUiPainter& painter, float dt) override;
  HRESULT OnMouseMove(uint32_t flags, int32_t x, int32_t y) override;
  HRESULT OnLButtonDown(uint32_t flags, int32_t x, int32_t y) override;
  HRESULT OnLButtonUp(uint32_t flags, int32_t x, int32_t y) override;
  HRESULT OnSelChange(int32_t index) override;
  HRESULT OnChar(uint32_t flags, char16_t unit, uint32_t word) override;
  HRESULT OnKeyUp(uint32_t flags, uint32_t key, uint32_t word) override;
  HRESULT OnKeyDown(uint32_t flags, uint32_t key, uint32_t word) override;
  HRESULT OnFocus(uint32_t word) override;
  HRESULT OnLostFocus(uint32_t word) override;
  void OnDying() override;

 private:
  void MakeTextBox();
  void MakeList();
  void PlaceList();
  void ReleaseCapture();
  void DestroyList();
  bool InTextBox(int32_t x, int32_t y) const;

  CVLTextBox* textBox_ = nullptr;
  CVLListBox* list_ = nullptr;
  WindowRef listRef_;
  int32_t selection_ = -1;
  int32_t itemHeight_ = 0;
  int32_t listHeight_ = kDefaultListHeight;
  std::string listStyle_;
  bool readOnly_ = true;
  bool holdsKeyboard_ = false;
  CVLTextBuffer reserveText_;
  struct PendingItem {
    std::u16string text;
    uint32_t data;
  };
  std::vector<PendingItem> pendingItems_;
};

}  // namespace VL3D::UI
