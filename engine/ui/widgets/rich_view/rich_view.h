// CVLRichView: rich text laid out into rows at the view's width, drawn with
// each run's font and colours, scrolled by a pixel offset (the wheel,
// SetCurPage and Scroll), grown to its content with automatic height, and
// followed by the mouse over its links. A click on a link goes to the link
// handler (the plug-in manager's link dispatcher in the program).
//
// Every parse first leaves the hovered link, so no element of the old
// document is touched after it is freed and the cursor saved on entering is
// given back.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/ui/rich/rich_document.h"
#include "engine/ui/rich/rich_parser.h"
#include "engine/ui/widgets/rich_view/rich_link_handler.h"
#include "engine/ui/widgets/rich_view/rich_view_resources.h"
#include "engine/ui/window/window.h"

namespace VL3D::UI {

class CVLScrollBar;

class CVLRichView : public CVLWnd {
 public:
  static constexpr int32_t kDefaultLineSpacing = 5;
  static constexpr int32_t kDefaultMinHeight = 5;
  static constexpr int32_t kHandCursor = 1;
  // Pixels one step of the script's Scroll moves.
  static constexpr int32_t kWheelStep = 20;

  explicit CVLRichView(CVLUiHost* host = CVLUiHost::Default());
  ~CVLRichView() override;

  // ---- text ----
  HRESULT SetTextW(const char16_t* text, bool notify) override;
  HRESULT SetTextA(const char* text, bool notify) override;
  // Appends markup (nothing when it would pass the text's limit), fires
  // OnChange with the new length and parses what was appended onto the
  // document (the whole text again when the parse cannot go on where it
  // stopped, or the handler changed the text); the height follows the
  // content without the minimum, and the view shows the end.
  HRESULT AddText(const char16_t* text);

  // ---- settings ----
  int32_t InnerMargin() const { return innerMargin_; }
  void SetInnerMargin(int32_t pixels);
  int32_t LineSpacing() const { return lineSpacing_; }
  void SetLineSpacing(int32_t pixels);
  bool AutoHeight() const { return autoHeight_; }
  void SetAutoHeight(bool on) { autoHeight_ = on; }
  int32_t MinHeight() const { return minHeight_; }
  void SetMinHeight(int32_t pixels) { minHeight_ = pixels; }
  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool on) { readOnly_ = on; }
  const char* ScrollBarStyle() const { return scrollBarStyle_; }
  void SetScrollBarStyle(const char* name);
  // Without one set, the UI's owner when it is a link handler (the plug-in
  // manager in the program).
  void SetLinkHandler(IRichLinkHandler* handler) { linkHandler_ = handler; }
  IRichLinkHandler* LinkHandler() const;
  // Fonts and textures come from here instead of the UI's resources (tests).
  void SetRichResources(IRichResources* resources) { richResources_ = resources; }

  // ---- state ----
  const RichDocument& Document() const { return document_; }
  int32_t ContentHeight() const { return contentHeight_; }
  // Pixels the rows can move up: content height - visible height, at least 0.
  int32_t ScrollRange() const;
  int32_t ScrollPosition() const { return scrollPosition_; }
  int32_t HoveredLink() const { return hoveredLink_; }
  bool ContentChanged() const { return contentChanged_; }
  // Parses of the whole text so far (appended text parsed alone not counted).
  uint64_t WholeParses() const { return parseCount_; }
  // The width rows are laid out at and the height they are shown in.
  int32_t AvailableWidth() const;
  int32_t VisibleHeight() const;

  // ---- scrolling ----
  void SetCurPage(int32_t position);
  void Scroll(int32_t step);
  // whole: to the top or the end; otherwise one wheel step up or down.
  void Scroll(bool whole, bool down);
  // Rows laid out over all paragraphs.
  int32_t LineCount() const;
  // Scrolls so the row's top is the view's top (as far as the range allows);
  // rows past the last go to the end.
  void ScrollToLine(int32_t line);

  // Lays out again when the content changed (an image's size arrived); keeps
  // the end in view when it was near the end.
  void UpdateContentLayout();

  // The bar made from the scroll bar style when resources are prepared, and
  // whether it is shown (the content is taller than the view).
  CVLScrollBar* ScrollBar() const { return bar_; }
  bool BarShown() const { return bar_ != nullptr && barShown_; }

  // ---- window slots ----
  void UpdateLayout() override;
  void PrepareResources(IUiResources* resources) override;
  void CopyStyle(const CVLWnd* source) override;
  void Draw(IUiPainter& painter, float dt) override;
  HRESULT OnMouseMove(uint32_t flags, int32_t x, int32_t y) override;
  HRESULT OnMouseLeave(uint32_t flags) override;
  HRESULT OnLButtonDown(uint32_t flags, int32_t x, int32_t y) override;
  HRESULT OnLButtonUp(uint32_t flags, int32_t x, int32_t y) override;
  HRESULT OnDblClick(uint32_t flags, int32_t x, int32_t y) override;
  HRESULT OnMouseWheel(uint32_t flags, int32_t x, int32_t y, int32_t delta) override;
  HRESULT OnScroll(int32_t position) override;

  // A piece as placed on screen.
  struct PlacedPiece {
    int32_t paragraph;
    const RichPiece* piece;
    Rect rect;        // the element's box standing on the row's bottom line
    int32_t clipTop;  // the rows' area, for cutting images
    int32_t clipBottom;
  };
  // Walks the visible pieces from the first visible row; stops when visit
  // returns false.
  void ForEachPlacedPiece(const std::function<bool(const PlacedPiece&)>& visit) const;
  // The link under the point, or -1.
  int32_t LinkAt(int32_t x, int32_t y) const;

 private:
  IRichResources& ParseResources();
  std::u16string_view Markup() const;
  // Leaves the hovered link, then parses the whole window text.
  void Parse();
  // True when text appended now would parse as a part of the whole text:
  // the last parse can go on, with the same base style, spacing and resources.
  bool CanParseOn();
  // Parses the window text from `from` on onto the document and lays out
  // the paragraphs it changed.
  void ParseAppended(int32_t from);
  // Rows at the available width, the scroll range and the first visible row.
  void Layout();
  // The bar shown or hidden for the content's height (the rows made again
  // beside it when that changes), and the end of the content shown.
  void ShowBarForContent();
  // Sets the position and the first visible row, then the bar to match.
  void ApplyScroll(int32_t position);
  void SetScrollPosition(int32_t position);
  // The bar's pages and position from the view's, without reports back.
  void SyncBar();
  void PlaceBar();
  void MakeBar();
  void DestroyBar();
  bool OnBar(int32_t x, int32_t y) const;
  int32_t LayoutRows();
  // The automatic height: content + margins, with or without the minimum.
  void FitHeight(bool withMinimum);
  void SetHoveredLink(int32_t link);
  void PaintLinkColors(int32_t link, bool hot);
  void DrawPiece(IUiPainter& painter, const PlacedPiece& placed, float alpha);
  Rect ClientArea() const;
  RichStyle BaseStyle() const;

  RichDocument document_;
  // The parse that made the document, and what it was made with.
  std::unique_ptr<RichTextParser> parser_;
  RichStyle parsedBase_;
  int32_t parsedSpacing_ = 0;
  const IRichResources* parsedResources_ = nullptr;
  uint64_t parseCount_ = 0;
  CVLRichViewResources uiResources_;
  IRichResources* richResources_ = nullptr;
  IRichLinkHandler* linkHandler_ = nullptr;
  int32_t innerMargin_ = 0;
  int32_t lineSpacing_ = kDefaultLineSpacing;
  bool autoHeight_ = false;
  int32_t minHeight_ = kDefaultMinHeight;
  bool readOnly_ = true;
  char scrollBarStyle_[kNameSize] = {};
  int32_t contentHeight_ = 0;
  int32_t scrollPosition_ = 0;
  // The first visible row and the pixels of it hidden above the top.
  int32_t firstParagraph_ = 0, firstRow_ = 0, firstHidden_ = 0;
  int32_t hoveredLink_ = -1;
  CVLScrollBar* bar_ = nullptr;
  bool barShown_ = false;
  bool barHover_ = false;
  int32_t savedCursor_ = 0;
  bool pressedInside_ = false;
  bool contentChanged_ = false;
  int32_t laidOutWidth_ = -1;
  // Seconds drawn so far: picks the frame of animated pictures.
  float imageTime_ = 0.0f;
};

}  // namespace VL3D::UI
