/*
 * Implements the rich view. SetTextW, SetTextA and the first PrepareResources parse the whole
 * window text into document_ and lay it out. AddText instead continues the saved parser on just
 * the appended markup when CanParseOn allows it. Layout fills rows at AvailableWidth,
 * ShowBarForContent shows or hides the bar and lays out again when that changes the width, and
 * ApplyScroll turns a pixel offset into the first visible row and copies it to the bar.
 * ForEachPlacedPiece walks the visible rows for hit testing and hover. Handlers that can run
 * script take a WindowRef first and stop when the host reports the view gone.
 */
#include "engine/ui/widgets/rich_view/rich_view.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/ui/looks/state_look.h"
#include "engine/ui/rich/rich_layout.h"
#include "engine/ui/rich/rich_parser.h"
#include "engine/ui/widgets/scroll_bar/bar_child.h"
#include "engine/ui/widgets/scroll_bar/bar_hover.h"
#include "engine/ui/widgets/scroll_bar/scroll_bar.h"
#include "engine/ui/window/class_tags.h"
#include "engine/ui/window/window_host.h"
#include "platform/text/codepage.h"

namespace VL3D::UI {

namespace {

// Saturates 64-bit sums of geometry to int32, so 3'000'000'000 becomes INT32_MAX rather than
// wrapping.
int32_t ClampToInt(int64_t value) {
  return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

// CanParseOn uses this to tell whether the font look changed since the last parse. face is
// compared only up to its buffer size, so a face filling the buffer without a terminator is still
// bounded.
bool SameRichStyle(const RichStyle& a, const RichStyle& b) {
  return std::strncmp(a.face, b.face, sizeof a.face) == 0 && a.size == b.size && a.italic == b.italic &&
         a.weight == b.weight && a.color == b.color && a.effectColor == b.effectColor &&
         a.effect == b.effect && a.borderWidth == b.borderWidth && a.shadowX == b.shadowX &&
         a.shadowY == b.shadowY && a.kind == b.kind;
}

}  // namespace

CVLRichView::CVLRichView(CVLUiHost* host) : CVLWnd(host), uiResources_(nullptr) {
  SetClassTag(kTagRichView);
  // Focused, it is a text field: keys go to the UI, not to the scene.
  SetTakesKeyboard(true);
}

CVLRichView::~CVLRichView() {
  // The host is told before anything is torn down. The bar goes next. The document is emptied
  // before Prune, so Prune runs only after the elements have handed their resources back.
  if (Host() != nullptr) Host()->BeginDestroying(this);
  DestroyBar();
  // The document's elements give their fonts and textures back first.
  document_ = RichDocument{};
  uiResources_.Prune();
}

// ---- text ----

HRESULT CVLRichView::SetTextW(const char16_t* text, bool notify) {
  // The base class stores the text first. If that fails, the old document and layout stay as they
  // were. FitHeight(true) keeps the height at least minHeight_.
  const HRESULT hr = CVLWnd::SetTextW(text, notify);
  if (Failed(hr)) return hr;
  Parse();
  Layout();
  if (autoHeight_) FitHeight(true);
  return hr;
}

HRESULT CVLRichView::SetTextA(const char* text, bool notify) {
  const HRESULT hr = CVLWnd::SetTextA(text, notify);
  if (Failed(hr)) return hr;
  Parse();
  Layout();
  if (autoHeight_) FitHeight(true);
  return hr;
}

HRESULT CVLRichView::AddText(const char16_t* text) {
  // A text that cannot be appended appends nothing; the rest still runs.
  const int32_t before = Text().Length();
  const HRESULT hr = text != nullptr ? Text().InsertString(-1, text) : E_INVALIDARG;
  const int32_t after = Text().Length();
  // Parse increments parseCount_, so a changed count after OnChange means the change handler
  // reparsed the text itself.
  const uint64_t parses = parseCount_;
  CVLUiHost::DispatchScope scope(Host());
  // The reference is taken before OnChange because the handler may destroy the view; the IsLive
  // check below stops before any member is touched.
  const WindowRef self = Host() != nullptr ? Host()->Ref(this) : WindowRef{this, 0};
  OnChange(Text().Length());
  if (Host() != nullptr && !Host()->IsLive(self)) return hr;
  // Only what was appended is parsed and laid out, unless the change
  // handler set another text or the parse cannot go on where it stopped.
  if (parses == parseCount_ && Text().Length() == after && CanParseOn()) {
    ParseAppended(before);
  } else {
    Parse();
    Layout();
  }
  if (autoHeight_) FitHeight(false);
  // An appended message always leaves the view scrolled to the end.
  ApplyScroll(ScrollRange());
  return hr;
}

// ---- settings ----

void CVLRichView::SetInnerMargin(int32_t pixels) {
  // Out-of-range values are clamped, so -3 becomes 0. The margin only moves rows, so it triggers a
  // new layout but no new parse.
  innerMargin_ = std::clamp(pixels, 0, 4096);
  Layout();
}

void CVLRichView::SetLineSpacing(int32_t pixels) {
  lineSpacing_ = std::clamp(pixels, 0, 4096);
  // The parser is built with the line spacing, so a new spacing needs a whole new parse, not just
  // a layout.
  Parse();
  Layout();
}

void CVLRichView::SetScrollBarStyle(const char* name) {
  // The buffer is zeroed and at most size-1 bytes are copied, so the name is always terminated. A
  // null name leaves it empty, which MakeBar treats as no bar.
  std::memset(scrollBarStyle_, 0, sizeof scrollBarStyle_);
  if (name != nullptr) std::strncpy(scrollBarStyle_, name, sizeof scrollBarStyle_ - 1);
}

// ---- geometry ----

Rect CVLRichView::ClientArea() const {
  const Rect& r = WindowRect();
  return {r.left + InsetLeft(), r.top + InsetTop(), r.right - InsetRight(), r.bottom - InsetBottom()};
}

int32_t CVLRichView::AvailableWidth() const {
  const Rect client = ClientArea();
  // A hidden bar takes no width. A negative bar width counts as 0.
  const int64_t bar = BarShown() ? std::max(0, bar_->SizeWidth()) : 0;
  // For example, a client area 300 wide with margin 4, text margin 2 and a shown 16-pixel bar
  // gives 300 - 8 - 2 - 16 = 274.
  return ClampToInt(int64_t{client.right} - client.left - 2 * int64_t{innerMargin_} - TextMarginX() - bar);
}

// ---- the scroll bar ----

void CVLRichView::MakeBar() {
  // Does nothing when a bar already exists or when no style is named.
  if (bar_ != nullptr || scrollBarStyle_[0] == '\0') return;
  auto* bar = new CVLScrollBar(Host());
  if (Host() != nullptr) {
    if (CVLWnd* style = Host()->FindStyleWindow(scrollBarStyle_)) bar->CopyStyle(style);
  }
  // Not a child of any frame: placed on screen, reporting to the view.
  bar->SetHostWindow(this);
  // The bar stays hidden until ShowBarForContent finds the content taller than the view.
  bar->SetVisibleFlag(false);
  bar_ = bar;
  PlaceBar();
}

void CVLRichView::DestroyBar() {
  // bar_ and the flags are cleared first, so BarShown and OnBar report no bar while the child is
  // being destroyed.
  CVLScrollBar* bar = bar_;
  bar_ = nullptr;
  barShown_ = barHover_ = false;
  DestroyBarChild(Host(), bar);
}

void CVLRichView::PlaceBar() {
  if (bar_ == nullptr) return;
  const Rect client = ClientArea();
  const int32_t width = std::max(0, bar_->SizeWidth());
  bar_->SetAlign(kAlignLeft | kAlignTop);
  // The bar sits against the right edge of the client area and is at least 1 pixel tall.
  bar_->SetPosition(client.right - width, client.top, false, false);
  bar_->SetSize(width, std::max(1, client.bottom - client.top), false, false);
}

void CVLRichView::SyncBar() {
  if (bar_ == nullptr) return;
  CVLScrollBar* bar = bar_;
  // Positions 0 .. range, one per pixel the rows can move.
  bar->SetHostWindow(nullptr);
  // A range of 120 gives 121 pages, so the bar's positions match scrollPosition_ from 0 to 120.
  bar->Model().SetPageCount(std::max(1, ClampToInt(int64_t{ScrollRange()} + 1)));
  bar->Model().SetCurPage(scrollPosition_);
  bar->SetHostWindow(this);
  bar->SetVisibleFlag(barShown_);
}

bool CVLRichView::OnBar(int32_t x, int32_t y) const {
  if (!BarShown()) return false;
  const Rect& r = bar_->WindowRect();
  return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

// The rows start below the vertical text margin and end above the inner
// margin, so that is the height they are shown in; counting the margin in
// would leave the last lines below the edge when scrolled to the end.
int32_t CVLRichView::VisibleHeight() const {
  const Rect client = ClientArea();
  return std::max(0, ClampToInt(int64_t{client.bottom} - client.top - 2 * int64_t{innerMargin_} -
                                std::max(0, TextMarginY())));
}

int32_t CVLRichView::ScrollRange() const {
  // For example, content 500 tall in a 200-pixel view gives a range of 300. Content shorter than
  // the view gives 0.
  return std::max(0, ClampToInt(int64_t{contentHeight_} - VisibleHeight()));
}

// ---- parse and layout ----

IRichResources& CVLRichView::ParseResources() {
  // Resources set for tests take precedence. Otherwise uiResources_ is pointed at the window's
  // current resources on every call.
  if (richResources_ != nullptr) return *richResources_;
  uiResources_.SetResources(Resources());
  return uiResources_;
}

RichStyle CVLRichView::BaseStyle() const {
  RichStyle style;
  // Without a chosen font the default RichStyle is returned. Weight is capped at 1000.
  if (const CVLFontDesc* font = ChosenFont()) {
    std::snprintf(style.face, sizeof style.face, "%s", font->face);
    style.size = font->size;
    style.italic = font->italic ? 1 : 0;
    style.weight = static_cast<int32_t>(std::min<uint32_t>(font->weight, 1000));
    style.color = font->textColor;
    style.effectColor = font->effectColor;
    style.effect = font->effect;
    style.borderWidth = font->borderWidth;
    style.shadowX = font->shadowDx;
    style.shadowY = font->shadowDy;
  }
  return style;
}

std::u16string_view CVLRichView::Markup() const {
  const char16_t* text = Text().Text();
  // A null text buffer reads as empty markup.
  return text != nullptr ? std::u16string_view(text, Text().Length()) : std::u16string_view();
}

void CVLRichView::Parse() {
  // The hovered link belongs to the old document: leave it while it lives.
  SetHoveredLink(-1);
  // AddText compares this counter to detect a reparse made by its change handler.
  ++parseCount_;
  parser_.reset();
  parsedBase_ = BaseStyle();
  parsedSpacing_ = lineSpacing_;
  IRichResources& resources = ParseResources();
  // Recorded so that CanParseOn refuses to continue once the resources in use differ from these.
  parsedResources_ = &resources;
  // Text takes the view's font look: without one there is nothing to show.
  // The new document is made before the old one goes, so the textures both
  // show stay loaded.
  RichDocument parsed;
  if (ChosenFont() != nullptr) {
    parser_ = std::make_unique<RichTextParser>(parsedBase_, lineSpacing_, resources);
    parser_->Parse(Markup(), parsed);
  }
  document_ = std::move(parsed);
  // Textures the old document held are let go of now.
  uiResources_.Prune();
  // Test resources that are also a CVLRichViewResources are pruned as well.
  if (auto* held = dynamic_cast<CVLRichViewResources*>(&resources)) held->Prune();
  contentChanged_ = false;
}

bool CVLRichView::CanParseOn() {
  // Any change to the font look, the spacing or the resources since the last parse forces a whole
  // parse, because the parser's saved state was built with the old values.
  return parser_ != nullptr && parser_->CanContinue() && ChosenFont() != nullptr &&
         parsedSpacing_ == lineSpacing_ && SameRichStyle(parsedBase_, BaseStyle()) &&
         parsedResources_ == &ParseResources();
}

void CVLRichView::ParseAppended(int32_t from) {
  const std::u16string_view markup = Markup();
  // An offset outside the markup cannot be continued from, so everything is parsed and laid out
  // again.
  if (from < 0 || static_cast<size_t>(from) > markup.size()) {
    Parse();
    Layout();
    return;
  }
  // New content joins the last paragraph or follows it; the ones before
  // keep their rows.
  const size_t firstChanged = document_.paragraphs.empty() ? 0 : document_.paragraphs.size() - 1;
  // The parser keeps its state from the earlier parse and adds paragraphs to document_ in place.
  parser_->Parse(markup.substr(static_cast<size_t>(from)), document_);
  // The saved rows were laid out at another width, so they cannot be extended; a full layout is
  // needed.
  if (AvailableWidth() != laidOutWidth_) {
    Layout();
    return;
  }
  // Only paragraphs from firstChanged onward are laid out again. The returned height still covers
  // the whole document.
  contentHeight_ = LayoutRichParagraphs(document_, firstChanged, laidOutWidth_, lineSpacing_);
  ShowBarForContent();
}

int32_t CVLRichView::LayoutRows() {
  const int32_t width = AvailableWidth();
  // Saved so UpdateLayout and ParseAppended can tell when the width has changed since these rows
  // were made.
  laidOutWidth_ = width;
  contentHeight_ = LayoutRichDocument(document_, width, lineSpacing_);
  return width;
}

void CVLRichView::Layout() {
  LayoutRows();
  ShowBarForContent();
}

void CVLRichView::ShowBarForContent() {
  if (bar_ != nullptr) {
    // Content taller than the view shows the bar (a view that grows with its
    // content keeps it hidden) and the rows are made again beside it.
    const bool overflows = contentHeight_ > VisibleHeight();
    // With automatic height the bar appears only if it is already shown. A hidden bar stays hidden
    // because the view grows instead.
    const bool shown = overflows && (barShown_ || !autoHeight_);
    if (shown != barShown_) {
      barShown_ = shown;
      // Showing or hiding the bar changes AvailableWidth. The rows are laid out once more here
      // without rechecking, so the bar cannot flip back and forth.
      LayoutRows();
    }
  }
  // Every new layout shows the end of the content.
  ApplyScroll(ScrollRange());
}

void CVLRichView::ApplyScroll(int32_t position) {
  SetScrollPosition(position);
  SyncBar();
}

void CVLRichView::SetScrollPosition(int32_t position) {
  scrollPosition_ = std::clamp(position, 0, ScrollRange());
  // The first visible row starts from the top; position 0 needs no search.
  firstParagraph_ = firstRow_ = firstHidden_ = 0;
  if (scrollPosition_ < 1) return;
  int64_t sum = 0;
  for (size_t p = 0; p < document_.paragraphs.size(); ++p) {
    const auto& rows = document_.paragraphs[p].rows;
    for (size_t r = 0; r < rows.size(); ++r) {
      // With row heights 20, 20 and 30 and position 30, the first row ends at 20, the second
      // reaches 40 > 30, so the second row is first, with 10 pixels hidden.
      if (sum + rows[r].height > scrollPosition_) {
        firstParagraph_ = static_cast<int32_t>(p);
        firstRow_ = static_cast<int32_t>(r);
        firstHidden_ = ClampToInt(scrollPosition_ - sum);
        return;
      }
      sum += rows[r].height;
    }
  }
}

void CVLRichView::FitHeight(bool withMinimum) {
  // Content height plus both inner margins, 2 pixels, the insets and the vertical text margin.
  // Content 100, margin 4, no insets and text margin 3 give 113.
  const int64_t wanted = int64_t{contentHeight_} + 2 * int64_t{innerMargin_} + 2 + InsetTop() +
                         InsetBottom() + std::max(0, TextMarginY());
  int32_t height = ClampToInt(wanted);
  if (withMinimum) height = std::max(height, minHeight_);
  // A zero height, or the height the view already has, changes nothing and avoids another layout.
  if (height < 1 || height == Height()) return;
  SetHeight(height);
  // UpdateLayout lays out again when the new height changed the available width, for example when
  // the bar hides.
  UpdateLayout();
  ApplyScroll(ScrollRange());
}

void CVLRichView::UpdateContentLayout() {
  if (!contentChanged_) return;
  const int32_t noted = scrollPosition_;
  // Within 5 pixels of the end counts as at the end. At range 300 and position 297, the view
  // follows the new end.
  const bool nearEnd = ScrollRange() - scrollPosition_ <= 5;
  contentChanged_ = false;
  Layout();
  if (autoHeight_) FitHeight(true);
  ApplyScroll(nearEnd ? ScrollRange() : noted);
}

void CVLRichView::UpdateLayout() {
  CVLWnd::UpdateLayout();
  PlaceBar();
  // A width change, such as a resize, gives a full layout that scrolls to the end. Otherwise the
  // old position is kept, clamped to the new range.
  if (AvailableWidth() != laidOutWidth_) {
    Layout();
  } else {
    ApplyScroll(scrollPosition_);
  }
}

void CVLRichView::PrepareResources(IUiResources* resources) {
  // Only the first call makes the bar and parses. Later calls only forward to the base class.
  const bool first = !ResourcesPrepared();
  CVLWnd::PrepareResources(resources);
  if (!first) return;
  MakeBar();
  if (bar_ != nullptr) bar_->PrepareResources(resources);
  Parse();
  Layout();
  if (autoHeight_) FitHeight(true);
}

// Only another rich view's style is taken; other classes are ignored.
void CVLRichView::CopyStyle(const CVLWnd* source) {
  // Returns before the base copy unless the class tags match. Copying from itself skips the member
  // copy but still runs the base.
  if (source == nullptr || source->ClassTag() != ClassTag()) return;
  if (const auto* view = dynamic_cast<const CVLRichView*>(source); view != nullptr && view != this) {
    autoHeight_ = view->autoHeight_;
    minHeight_ = view->minHeight_;
    readOnly_ = view->readOnly_;
    std::memcpy(scrollBarStyle_, view->scrollBarStyle_, sizeof scrollBarStyle_);
  }
  CVLWnd::CopyStyle(source);
}

// ---- scrolling ----

// With a bar the move goes through it, which reports it as "onscroll".
void CVLRichView::SetCurPage(int32_t position) {
  if (bar_ != nullptr) {
    bar_->Model().SetCurPage(position);
  } else {
    ApplyScroll(position);
  }
}

void CVLRichView::Scroll(int32_t step) {
  // The sum is built in 64 bits and clamped. ApplyScroll or the bar then bounds it to the range.
  SetCurPage(ClampToInt(int64_t{scrollPosition_} + step));
}

void CVLRichView::Scroll(bool whole, bool down) {
  if (whole) {
    SetCurPage(down ? ScrollRange() : 0);
  } else {
    Scroll(down ? kWheelStep : -kWheelStep);
  }
}

IRichLinkHandler* CVLRichView::LinkHandler() const {
  // A handler set directly takes precedence. Otherwise the host's owner is used if it implements
  // IRichLinkHandler, and null is returned if not.
  if (linkHandler_ != nullptr || Host() == nullptr) return linkHandler_;
  return dynamic_cast<IRichLinkHandler*>(Host()->Owner());
}

int32_t CVLRichView::LineCount() const {
  int64_t count = 0;
  for (const RichParagraph& paragraph : document_.paragraphs)
    count += static_cast<int64_t>(paragraph.rows.size());
  return ClampToInt(count);
}

void CVLRichView::ScrollToLine(int32_t line) {
  if (line < 0) return;
  int64_t top = 0;
  int32_t index = 0;
  for (const RichParagraph& paragraph : document_.paragraphs) {
    for (const RichRow& row : paragraph.rows) {
      if (index++ == line) {
        ApplyScroll(ClampToInt(top));
        return;
      }
      top += row.height;
    }
  }
  // A line past the last row scrolls to the end, as does a line on an empty document.
  ApplyScroll(ScrollRange());
}

// ---- placement and hit testing ----

void CVLRichView::ForEachPlacedPiece(const std::function<bool(const PlacedPiece&)>& visit) const {
  const Rect client = ClientArea();
  const int32_t left = client.left + TextMarginX() + innerMargin_;
  const int32_t top = client.top + std::max(0, TextMarginY());
  const int32_t bottom = client.bottom - innerMargin_;
  const int32_t width = AvailableWidth();
  // Starting above the top by the hidden pixels lets the first visible row show partly cut.
  int64_t y = int64_t{top} - firstHidden_;
  for (size_t p = static_cast<size_t>(firstParagraph_); p < document_.paragraphs.size(); ++p) {
    const RichParagraph& paragraph = document_.paragraphs[p];
    const size_t firstRow = p == static_cast<size_t>(firstParagraph_) ? static_cast<size_t>(firstRow_) : 0;
    for (size_t r = firstRow; r < paragraph.rows.size(); ++r) {
      if (y >= bottom) return;
      const RichRow& row = paragraph.rows[r];
      const int64_t rowBottom = y + row.height;
      int64_t x = left;
      // Only a paragraph's last row is aligned; earlier rows start at the left. Width 274 with 200
      // used, centred, moves x by 37.
      if (r + 1 == paragraph.rows.size() && paragraph.align != kRichAlignLeft) {
        int64_t used = 0;
        for (const RichPiece& piece : row.pieces) used += piece.width;
        const int64_t spare = width - used;
        if (paragraph.align == kRichAlignCenter) x += spare / 2;
        if (paragraph.align == kRichAlignRight) x += spare;
      }
      for (const RichPiece& piece : row.pieces) {
        // The piece's box stands on the row's bottom line. The line spacing added to its height is
        // taken off, and the result is at least 0.
        const int64_t height = std::max(0, piece.height - lineSpacing_);
        const PlacedPiece placed{static_cast<int32_t>(p), &piece,
                                 Rect{ClampToInt(x), ClampToInt(rowBottom - height),
                                      ClampToInt(x + piece.width), ClampToInt(rowBottom)},
                                 top, bottom};
        if (!visit(placed)) return;
        x += piece.width;
      }
      y = rowBottom;
    }
  }
}

int32_t CVLRichView::LinkAt(int32_t x, int32_t y) const {
  int32_t found = -1;
  ForEachPlacedPiece([&](const PlacedPiece& placed) {
    const Rect& r = placed.rect;
    // A point above or below the rows' area misses even when it lies inside the piece's box.
    if (x < r.left || x >= r.right || y < std::max(r.top, placed.clipTop) ||
        y >= std::min(r.bottom, placed.clipBottom)) {
      return true;
    }
    const auto& elements = document_.paragraphs[static_cast<size_t>(placed.paragraph)].elements;
    const size_t index = static_cast<size_t>(placed.piece->element);
    // The first piece under the point that belongs to a link stops the walk. An element index out
    // of range counts as no link.
    if (index < elements.size() && elements[index]->link >= 0) {
      found = elements[index]->link;
      return false;
    }
    return true;
  });
  return found;
}

// ---- hover ----

void CVLRichView::PaintLinkColors(int32_t link, bool hot) {
  if (link < 0 || static_cast<size_t>(link) >= document_.links.size()) return;
  const RichLink& info = document_.links[static_cast<size_t>(link)];
  for (const RichElementRef& ref : info.elements) {
    if (ref.paragraph < 0 || static_cast<size_t>(ref.paragraph) >= document_.paragraphs.size()) continue;
    auto& elements = document_.paragraphs[static_cast<size_t>(ref.paragraph)].elements;
    if (ref.element < 0 || static_cast<size_t>(ref.element) >= elements.size()) continue;
    auto* text = dynamic_cast<RichTextElement*>(elements[static_cast<size_t>(ref.element)].get());
    if (text == nullptr) continue;
    // Leaving a link restores the colours and background from each element's own style.
    if (!hot) {
      text->drawColor = text->style.color;
      text->drawBackground = text->background;
      text->drawHasBackground = text->hasBackground;
      continue;
    }
    // Only hot colours the link actually gives replace the element's colours.
    if (info.hotColorGiven) text->drawColor = info.hotColor;
    if (info.hotBackgroundGiven) {
      text->drawBackground = info.hotBackground;
      text->drawHasBackground = true;
    }
  }
}

void CVLRichView::SetHoveredLink(int32_t link) {
  // Hovering the same link again does nothing, so the saved cursor is not overwritten by the hand.
  if (link == hoveredLink_) return;
  if (hoveredLink_ >= 0) {
    PaintLinkColors(hoveredLink_, false);
    // The cursor saved on entering the old link is restored before the new one is entered.
    SetCursorType(savedCursor_);
  }
  hoveredLink_ = link;
  if (link < 0) return;
  PaintLinkColors(link, true);
  savedCursor_ = CursorType();
  SetCursorType(kHandCursor);
  if (Host() != nullptr) Host()->Shared().cursorId = kHandCursor;
}

// ---- mouse ----

HRESULT CVLRichView::OnMouseMove(uint32_t flags, int32_t x, int32_t y) {
  CVLUiHost::DispatchScope scope(Host());
  const WindowRef self = Host() != nullptr ? Host()->Ref(this) : WindowRef{this, 0};
  // While the bar is pressed, every move goes to it so the thumb can be dragged outside the bar.
  if (bar_ != nullptr && bar_->VisualStateValue() == kStatePressed) return bar_->OnMouseMove(flags, x, y);
  if (BarShown()) {
    ForwardBarHover(*bar_, barHover_, OnBar(x, y), flags, x, y);
    if (Host() != nullptr && !Host()->IsLive(self)) return S_OK;
  }
  // Over the bar no link is hovered, so links under the bar are not highlighted.
  if (AcceptsInput()) SetHoveredLink(OnBar(x, y) ? -1 : LinkAt(x, y));
  return CVLWnd::OnMouseMove(flags, x, y);
}

HRESULT CVLRichView::OnMouseLeave(uint32_t flags) {
  CVLUiHost::DispatchScope scope(Host());
  SetHoveredLink(-1);
  if (bar_ != nullptr && barHover_) {
    barHover_ = false;
    bar_->OnMouseLeave(flags);
  }
  return CVLWnd::OnMouseLeave(flags);
}

HRESULT CVLRichView::OnLButtonDown(uint32_t flags, int32_t x, int32_t y) {
  if (AcceptsInput() && OnBar(x, y)) {
    bar_->SetVisualState(kStatePressed);
    return bar_->OnLButtonDown(flags, x, y);
  }
  // Marks that the press began in the view, so a release that follows a press elsewhere opens no
  // link.
  if (AcceptsInput()) pressedInside_ = true;
  return CVLWnd::OnLButtonDown(flags, x, y);
}

HRESULT CVLRichView::OnDblClick(uint32_t flags, int32_t x, int32_t y) {
  if (OnBar(x, y)) return bar_->OnDblClick(flags, x, y);
  return CVLWnd::OnDblClick(flags, x, y);
}

HRESULT CVLRichView::OnLButtonUp(uint32_t flags, int32_t x, int32_t y) {
  CVLUiHost::DispatchScope scope(Host());
  const WindowRef self = Host() != nullptr ? Host()->Ref(this) : WindowRef{this, 0};
  if (bar_ != nullptr && bar_->VisualStateValue() == kStatePressed) {
    bar_->OnLButtonUp(flags, x, y);
    if (Host() != nullptr && !Host()->IsLive(self)) return S_OK;
    // Releasing a bar drag over the bar ends here. Released elsewhere, link handling still runs.
    if (OnBar(x, y)) return S_OK;
  }
  const bool pressed = pressedInside_;
  // Cleared on every release, whatever happens next.
  pressedInside_ = false;
  IRichLinkHandler* handler = LinkHandler();
  if (pressed && AcceptsInput() && handler != nullptr && hoveredLink_ >= 0 &&
      static_cast<size_t>(hoveredLink_) < document_.links.size()) {
    const RichLink& link = document_.links[static_cast<size_t>(hoveredLink_)];
    // The handler may run script that replaces the text: take copies first.
    const int32_t group = link.flag;
    if (!link.href.empty()) {
      // An href takes precedence over a command. Both are passed as GBK-converted copies, and
      // empty params become null.
      const std::string href = platform::text::Utf16ToGbk(link.href);
      handler->OnRichLink(*this, href.c_str(), nullptr, false, group, x, y);
    } else if (!link.cmd.empty()) {
      const std::string cmd = platform::text::Utf16ToGbk(link.cmd);
      const std::string params = platform::text::Utf16ToGbk(link.params);
      handler->OnRichLink(*this, cmd.c_str(), params.empty() ? nullptr : params.c_str(), true, group, x, y);
    }
    if (Host() != nullptr && !Host()->IsLive(self)) return S_OK;
  }
  return CVLWnd::OnLButtonUp(flags, x, y);
}

// Only a shown bar scrolls, by its step a notch; the event follows.
HRESULT CVLRichView::OnMouseWheel(uint32_t flags, int32_t x, int32_t y, int32_t delta) {
  CVLUiHost::DispatchScope scope(Host());
  const WindowRef self = Host() != nullptr ? Host()->Ref(this) : WindowRef{this, 0};
  if (AcceptsInput() && BarShown()) {
    // Each 120 of delta is one notch. Delta 240 with step 20 scrolls by -40, toward the top. A
    // delta under 120 moves nothing.
    bar_->Model().ScrollBy(ClampToInt(int64_t{-(delta / 120)} * std::max(1, bar_->Model().Step())));
    if (Host() != nullptr && !Host()->IsLive(self)) return S_OK;
  }
  return CVLWnd::OnMouseWheel(flags, x, y, delta);
}

HRESULT CVLRichView::OnScroll(int32_t position) {
  // The position the bar reports is applied to the rows and copied back to the bar.
  ApplyScroll(position);
  return CVLWnd::OnScroll(position);
}

}  // namespace VL3D::UI
