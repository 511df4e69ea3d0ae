// CVLTextArea: multi-line editing over the text area core. Keys move the
// caret and edit; Shift held (its own key-down, as the keyboard sends it)
// makes every move extend the selection from the anchor, and so does a
// click with Shift. A press and drag selects. Ctrl+A/C/X/V select all and go
// through the clipboard (the UI's, which is the system's in the program). A
// read-only area still moves, selects and copies; the script's Paste,
// DelSelect and InsertTextToCursor still change it. After its own handling
// every key and character goes on to the base window ("onkeydown",
// "onenter", "onchar"). Setting the text, notified or not, rebuilds the
// lines so they never describe an older text.
//
// Drawing: rows of the look's font size + 4 pixels from the client top plus
// the vertical text margin, text from 2 pixels right of the client left plus
// the horizontal margin to 2 pixels left of the client right.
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
  static constexpr int32_t kCaretWidth = 2;
  static constexpr uint32_t kCaretColor = 0xE6000000u;
  static constexpr uint32_t kSelectionColor = 0x80808080u;
  // The gap between the client area and the text on each side.
  static constexpr int32_t kTextInset = 2;
  // A row is this much taller than the font; a look without a size counts 12.
  static constexpr int32_t kRowPadding = 4;
  static constexpr int32_t kDefaultFontSize = 12;
  // Rows are drawn on one line, left-aligned: centred in their height, a
  // row cut at the top on the bottom of its visible part, one cut at the
  // bottom on the top of it.
  static constexpr uint32_t kRowTextFormat = 0x24, kCutTopFormat = 0x28, kCutBottomFormat = 0x20;

  explicit CVLTextArea(CVLUiHost* host = CVLUiHost::Default());
  ~CVLTextArea() override;

  HRESULT SetTextW(const char16_t* text, bool notify) override;
  HRESULT SetTextA(const char* text, bool notify) override;
  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool on) { readOnly_ = on; }
  // Null goes back to the UI's clipboard (the system's in the program).
  void SetClipboard(ITextClipboard* clipboard) { clipboard_.SetOwn(clipboard); }
  // The height of one row; at least 1.
  int32_t RowHeight() const;
  void SetRowHeight(int32_t pixels) { rowHeight_ = pixels; }
  CVLTextAreaModel& Model() { return model_; }

  // Script operations. Copy, Cut and Paste act as Ctrl+C, Ctrl+X and Ctrl+V
  // but Paste also works read-only; Cut deletes only when editable. Paste
  // and Cut fire OnChange(0); DelSelect and InsertTextToCursor change the
  // text read-only or not and fire nothing.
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
  HRESULT OnKeyUp(uint32_t flags, uint32_t key, uint32_t word) override;
  HRESULT OnChar(uint32_t flags, char16_t unit, uint32_t word) override;
  HRESULT OnLButtonDown(uint32_t flags, int32_t x, int32_t y) override;
  HRESULT OnLostFocus(uint32_t word) override;

  // Where an absolute row's text is drawn and with which format; false when
  // no part of it is in view.
  bool RowRect(int32_t row, Rect& rect, uint32_t& format) const;
  // The keyboard's Shift is held (its key went down here and not up).
  bool ShiftHeld() const { return shift_; }
  bool MouseSelecting() const { return mouseSelecting_; }
  float BlinkTime() const { return blink_; }

 private:
  // After an edit: the caret in view, the bar, and OnChange(0) when asked.
  void Edited(bool notify);
  void ShowCaretMove();
  // Where the rows are: the first row's top, the text's left, and the
  // height they are shown in (the client height less 4 and the vertical
  // margin, so the last whole row never passes the client bottom).
  int32_t RowsTop() const;
  int32_t TextLeft() const;
  int32_t VisibleHeight() const;
  // The absolute row under y; a point above or below the rows gives the
  // row just beyond them.
  int32_t RowAtY(int32_t y) const;
  // The top of an absolute row on screen (above the rows for earlier ones).
  int64_t RowTopY(int32_t row) const;
  // The rows' width: the client width less 4, the horizontal margin and the
  // shown bar.
  int32_t TextWidth() const;
  void DrawRows(IUiPainter& painter, uint32_t color);
  void DrawSelection(IUiPainter& painter);
  void DrawCaret(IUiPainter& painter, float dt);
  // Shows the bar while the rows need more than one page (the rows are made
  // again at the narrower width), and sets its pages and position without
  // reports back.
  void UpdateBar();
  void PlaceBar();
  bool OnBar(int32_t x, int32_t y) const;
  void DestroyBar();

  CVLTextAreaModel model_;
  WindowClipboard clipboard_;
  bool readOnly_ = false;
  bool shift_ = false;
  bool mouseSelecting_ = false;
  float blink_ = 0.0f;
  int32_t rowHeight_ = kDefaultFontSize + kRowPadding;
  char scrollBarStyle_[kNameSize] = {};
  CVLScrollBar* bar_ = nullptr;
  bool barShown_ = false;
  bool barHover_ = false;
};

}  // namespace VL3D::UI
