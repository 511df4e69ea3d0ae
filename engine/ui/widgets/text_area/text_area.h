// CVLTextArea: multi-line editing over the text area core. Keys move the
// caret and edit, a click places the caret (Shift extends the selection),
// Ctrl+A/C/X/V select all and go through the clipboard, and a read-only area
// still moves, selects and copies. Setting the text, notified or not,
// rebuilds the lines so they never describe an older text.
#pragma once
#include <cstdint>
#include <string_view>

#include "engine/ui/widgets/text_area/text_area_model.h"
#include "engine/ui/widgets/text_box/text_box_model.h"
#include "engine/ui/window/window.h"

namespace VL3D::UI {

class CVLScrollBar;

class CVLTextArea : public CVLWnd {
 public:
  static constexpr int32_t kCaretWidth = 1;
  static constexpr uint32_t kSelectionColor = 0x803399FFu;
  // Each row is drawn on one line, left-aligned and centred in its height.
  static constexpr uint32_t kRowTextFormat = 0x24;

  explicit CVLTextArea(CVLUiHost* host = CVLUiHost::Default());
  ~CVLTextArea() override;

  HRESULT SetTextW(const char16_t* text, bool notify) override;
  HRESULT SetTextA(const char* text, bool notify) override;
  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool on) { readOnly_ = on; }
  void SetClipboard(ITextClipboard* clipboard) { clipboard_ = clipboard; }
  // The height of one row; at least 1.
  int32_t RowHeight() const;
  void SetRowHeight(int32_t pixels) { rowHeight_ = pixels; }
  CVLTextAreaModel& Model() { return model_; }

  // Script operations. The clipboard ones act as Ctrl+C, Ctrl+X and Ctrl+V;
  // edits are refused while read-only and fire OnChange.
  void Copy();
  void Cut();
  void Paste();
  void SelectAll() { model_.SelectAll(); }
  void DelSelect();
  void InsertTextToCursor(std::u16string_view units);
  // Scrolling by rows: pages are the first visible rows possible.
  int32_t PageCount() const;
  int32_t CurPage() const { return model_.FirstVisibleRow(); }
  // Clamped to the pages; "onscroll" when the first row changed.
  void SetCurPage(int32_t page);
  void ScrollLines(int32_t lines);
  // whole: to the first or last page; otherwise one row up or down.
  void Scroll(bool whole, bool down);

  const char* ScrollBarStyle() const { return scrollBarStyle_; }
  // At most 63 characters; an empty name means no scroll bar.
  void SetScrollBarStyle(const char* name);
  CVLScrollBar* ScrollBar() const { return bar_; }
  bool BarShown() const { return bar_ != nullptr && barShown_; }

  void UpdateLayout() override;
  // Measures with the look's font from now on.
  void PrepareResources(IUiResources* resources) override;
  void CopyStyle(const CVLWnd* source) override;
  void Draw(IUiPainter& painter, float dt) override;
  HRESULT OnMouseMove(uint32_t flags, int32_t x, int32_t y) override;
  HRESULT OnMouseLeave(uint32_t flags) override;
  HRESULT OnLButtonUp(uint32_t flags, int32_t x, int32_t y) override;
  HRESULT OnDblClick(uint32_t flags, int32_t x, int32_t y) override;
  HRESULT OnMouseWheel(uint32_t flags, int32_t x, int32_t y, int32_t delta) override;
  HRESULT OnScroll(int32_t position) override;
  HRESULT OnKeyDown(uint32_t flags, uint32_t key, uint32_t word) override;
  HRESULT OnChar(uint32_t flags, char16_t unit, uint32_t word) override;
  HRESULT OnLButtonDown(uint32_t flags, int32_t x, int32_t y) override;

 private:
  void Changed();
  int32_t VisibleHeight() const;
  // The rows' width: the client width less the margins and the shown bar.
  int32_t TextWidth() const;
  // Shows the bar while the rows need more than one page (the rows are made
  // again at the narrower width), and sets its pages and position without
  // reports back.
  void UpdateBar();
  void PlaceBar();
  bool OnBar(int32_t x, int32_t y) const;
  void DestroyBar();

  CVLTextAreaModel model_;
  ITextClipboard* clipboard_ = nullptr;
  bool readOnly_ = false;
  int32_t rowHeight_ = 16;
  char scrollBarStyle_[kNameSize] = {};
  CVLScrollBar* bar_ = nullptr;
  bool barShown_ = false;
  bool barHover_ = false;
};

}  // namespace VL3D::UI
