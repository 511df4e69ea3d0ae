// CVLListBox: a vertical list of text items of one height with one selected
// item, selection by click or by hovering, and the wheel. A drop-down list
// uses one as its pop-up and is then its owner: a click that selects hands
// the selection to the owner and closes the list.
//
// The selection follows its item through inserts, deletes and swaps (see
// list_box_items.h). Without a scroll bar the rows in view are counted from
// the client height, so every row shown can be clicked. With a bar style
// name the box makes a CVLScrollBar when its resources are prepared: the
// bar stands at the right of the client area, is shown while the items do
// not fit, pages through them and reports its position back to the box. Every operation that
// raises an event holds a dispatch scope and checks that the box (and its
// owner) still live before touching them again.
#pragma once
#include <cstdint>
#include <string_view>

#include "engine/ui/widgets/list_box/list_box_items.h"
#include "engine/ui/window/window.h"

namespace VL3D::UI {

class CVLScrollBar;

class CVLListBox : public CVLWnd {
 public:
  static constexpr int32_t kClientInset = 4;
  static constexpr uint32_t kItemTextFormat = 0x24;  // left, vertically centred, one line

  explicit CVLListBox(CVLUiHost* host = CVLUiHost::Default());
  ~CVLListBox() override;

  // Item operations. Text is UTF-16 (null-terminated); a null text adds or
  // changes nothing.
  HRESULT InsertItem(int32_t index, const char16_t* text, uint32_t data);
  HRESULT AddItem(const char16_t* text, uint32_t data) { return InsertItem(items_.Count(), text, data); }
  HRESULT SetItem(int32_t index, const char16_t* text, uint32_t data);
  HRESULT ExChangeItem(int32_t first, int32_t second);
  HRESULT DeleteItem(int32_t index);
  void Clear();
  int32_t FindItem(std::u16string_view text) const { return items_.FindItem(text); }
  int32_t FindItem(uint32_t data) const { return items_.FindItem(data); }
  // Fires OnSelChange when the selection changes.
  void SetSelectionItem(int32_t index);
  int32_t Selection() const { return items_.Selection(); }
  int32_t ItemCount() const { return items_.Count(); }
  const CVLTextBuffer* GetItemText(int32_t index) const { return items_.ItemText(index); }
  uint32_t GetItemData(int32_t index) const { return items_.ItemData(index); }
  const CVLListBoxItems& Items() const { return items_; }

  int32_t ItemHeight() const { return items_.ItemHeight(); }
  void SetItemHeight(int32_t height);
  bool AutoSelection() const { return autoSelection_; }
  void SetAutoSelection(bool on) { autoSelection_ = on; }
  uint32_t SelectedColor() const { return selectedColor_; }
  void SetSelectedColor(uint32_t color) { selectedColor_ = color; }
  bool SelectedMargin() const { return selectedMargin_; }
  void SetSelectedMargin(bool on) { selectedMargin_ = on; }
  const char* ScrollBarStyle() const { return scrollBarStyle_; }
  // At most 63 characters; an empty name means no scroll bar.
  void SetScrollBarStyle(const char* name);
  CVLWnd* Owner() const { return owner_; }
  void SetOwner(CVLWnd* owner) { owner_ = owner; }
  int32_t FirstVisible() const { return items_.Rows().firstVisible; }
  int32_t PageCount() const { return items_.Rows().pageCount; }
  // A page in 0 .. page count - 1 becomes the first visible item (through
  // OnScroll, as the bar reports it); any other page, negative ones too, is
  // ignored.
  void ScrollPage(int32_t page);

  CVLScrollBar* ScrollBar() const { return bar_; }
  bool BarShown() const { return bar_ != nullptr && items_.Rows().barShown; }

  void UpdateLayout() override;
  void PrepareResources(IUiResources* resources) override;
  void CopyStyle(const CVLWnd* source) override;
  void Draw(IUiPainter& painter, float dt) override;
  HRESULT OnMouseMove(uint32_t flags, int32_t x, int32_t y) override;
  HRESULT OnMouseEnter(uint32_t flags, int32_t x, int32_t y) override;
  HRESULT OnMouseLeave(uint32_t flags) override;
  HRESULT OnLButtonDown(uint32_t flags, int32_t x, int32_t y) override;
  HRESULT OnLButtonUp(uint32_t flags, int32_t x, int32_t y) override;
  HRESULT OnDblClick(uint32_t flags, int32_t x, int32_t y) override;
  HRESULT OnMouseWheel(uint32_t flags, int32_t x, int32_t y, int32_t delta) override;
  HRESULT OnScroll(int32_t position) override;
  HRESULT OnLostFocus(uint32_t word) override;

 private:
  // Selects the item under y (window coordinates), or clears the selection
  // when there is none there.
  void SelectAt(int32_t y);
  // Hides the pop-up (fading when it fades) and lets go of the mouse.
  void ClosePopup();
  // The left edge of the shown bar (the client's right edge without one).
  int32_t BarLeft() const;
  bool OnBar(int32_t x, int32_t y) const;
  void DestroyBar();
  void DrawItemText(IUiPainter& painter, const CVLTextBuffer& text, const Rect& row, uint32_t color);

  CVLListBoxItems items_;
  uint32_t selectedColor_ = 0xFF000000u;
  bool selectedMargin_ = false;
  bool autoSelection_ = false;
  CVLWnd* owner_ = nullptr;
  char scrollBarStyle_[kNameSize] = {};
  CVLScrollBar* bar_ = nullptr;
  bool barHover_ = false;
};

}  // namespace VL3D::UI
