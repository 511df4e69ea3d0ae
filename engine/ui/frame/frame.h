// CVLFrame: the container window. It owns an ordered list of children (the
// last is on top: drawn last, hit first), draws them over itself, hit-tests
// them from the top down and routes mouse, wheel, key and character input to
// the right one. It keeps a hover, a pressed (captured) and a focused child,
// switches focus with "onfocus"/"onlostfocus", follows the mouse while
// pressed when movable, opens and closes, and shows one page of its children
// at a time (children on page -1 are always shown).
//
// Frames refuse mouse and key input with E_FAIL while hidden, disabled or
// closed. A root frame (one without a parent) also reads and sets the shared
// mouse state of its host (capture window, mouse over UI).
//
// Children are destroyed through the host (deferred while a handler runs);
// embedded children belong to the widget that made them and are never
// destroyed by the frame. Every routing step that raises an event checks
// afterwards that the windows it holds are still alive and still its
// children.
#pragma once
#include "engine/ui/window/window.h"

namespace VL3D::UI {

class CVLFrame : public CVLWnd {
 public:
  explicit CVLFrame(CVLUiHost* host = CVLUiHost::Default());
  ~CVLFrame() override;

  CVLFrame* AsFrame() override { return this; }

  // ---- children ----
  // Appends the child and makes this its parent; false (nothing changed)
  // for null, this frame, a child already here, or a list that cannot grow.
  bool AddChild(CVLWnd* child);
  // Destroys the first child of that name unless it is embedded (1), else 0.
  int32_t RemoveChild(const char* name);
  // Takes a child out; destroys it unless embedded. 1 when destroyed.
  int32_t FreeChild(CVLWnd* child);
  // Destroys every child that is not embedded and empties the list.
  void RemoveAllChild();
  void BringChildToTop(CVLWnd* child);
  // Puts child directly above other; 0 unless both are distinct children.
  int32_t PlaceChildAbove(CVLWnd* child, CVLWnd* other);
  CVLWnd* GetChildByIndex(int32_t index) const;
  int32_t ChildCount() const { return children_.count; }
  int32_t IndexOf(const CVLWnd* child) const;
  bool HasChild(const CVLWnd* child) const { return IndexOf(child) >= 0; }
  // The top child of the shown pages under the point that is enabled and
  // visible; null outside the client rectangle.
  CVLWnd* ChildFromPoint(int32_t x, int32_t y) const;
  // In the window rectangle, or in the visible focused child's.
  virtual bool ContainsPoint(int32_t x, int32_t y) const;
  virtual void GetClientRect(Rect& rect) const { rect = clientRect_; }
  void SetClientRect(const Rect& rect) { clientRect_ = rect; }

  CVLWnd* HoverChild() const { return hover_; }
  CVLWnd* PressedChild() const { return pressed_; }
  CVLWnd* FocusedChild() const { return focused_; }

  // ---- focus ----
  // on with a child: it becomes the focused child, moves on top, the old one
  // gets "onlostfocus" and the new one "onfocus". on without a child: focus
  // cleared. off with the focused child: focus passes to the child below it.
  void SetFocusChild(CVLWnd* child, bool on);
  // The window that takes keys: this when it takes keyboard input, else down
  // the chain of focused children; null when none.
  CVLWnd* FindKeyboardTarget();
  // The deepest window down the chain of hovered children that takes the
  // wheel on hover and takes input; null when none.
  CVLWnd* FindHoverWheelTarget() const;

  // ---- open, close, pages, size ----
  bool IsClosed() const { return closed_; }
  void SetClosed(bool closed) { closed_ = closed; }
  void Open(bool takeFocus);
  void Close();
  int32_t CurrentPage() const { return currentPage_; }
  void SetCurrentPage(int32_t page) { currentPage_ = page; }
  bool ShowsPage(int32_t page) const { return page == currentPage_ || page == -1; }
  bool IsMovable() const { return movable_; }
  void SetMovable(bool movable) { movable_ = movable; }
  void SetMinSize(int32_t width, int32_t height) {
    minWidth_ = width;
    minHeight_ = height;
  }
  int32_t MinWidth() const { return minWidth_; }
  int32_t MinHeight() const { return minHeight_; }
  void SetSizeMargin(int32_t margin) { sizeMargin_ = margin; }
  int32_t SizeMargin() const { return sizeMargin_; }
  void AutoAdjustSize(bool byWidth, bool byHeight);

  // ---- overrides ----
  void MoveTo(int32_t x, int32_t y) override;
  void Resize(int32_t w, int32_t h) override;
  void UpdateLayout() override;
  void PrepareResources(IUiResources* resources) override;
  void CopyStyle(const CVLWnd* source) override;
  void Draw(IUiPainter& painter, float dt) override;
  HRESULT OnMouseMove(uint32_t flags, int32_t x, int32_t y) override;
  HRESULT OnMouseLeave(uint32_t flags) override;
  HRESULT OnLButtonDown(uint32_t flags, int32_t x, int32_t y) override;
  HRESULT OnLButtonUp(uint32_t flags, int32_t x, int32_t y) override;
  HRESULT OnDblClick(uint32_t flags, int32_t x, int32_t y) override;
  HRESULT OnRButtonDown(uint32_t flags, int32_t x, int32_t y) override;
  HRESULT OnRButtonUp(uint32_t flags, int32_t x, int32_t y) override;
  HRESULT OnMouseWheel(uint32_t flags, int32_t x, int32_t y, int32_t delta) override;
  HRESULT OnChar(uint32_t flags, char16_t unit, uint32_t word) override;
  HRESULT OnKeyUp(uint32_t flags, uint32_t key, uint32_t word) override;
  HRESULT OnKeyDown(uint32_t flags, uint32_t key, uint32_t word) override;
  HRESULT OnLostFocus(uint32_t word) override;
  void OnDying() override;

  // Takes the child out of the list and clears every link to it, without
  // destroying it (a child that is dying or being freed).
  void ForgetChild(CVLWnd* child);
  // The drag point, (-1, -1) when no drag is under way.
  int32_t DragX() const { return dragX_; }
  int32_t DragY() const { return dragY_; }

 private:
  bool TakesMouse() const { return IsVisible() && IsEnabled() && !closed_; }
  bool IsRoot() const { return Parent() == nullptr; }
  bool Live(CVLWnd* window) const;
  bool LiveChild(CVLWnd* child) const { return child != nullptr && HasChild(child) && Live(child); }
  void ClearLinks(CVLWnd* child);
  void DropFocusedChild();
  void ResetChains();
  void LayoutChildren();
  void DestroyChild(CVLWnd* child);
  void MarkChildrenDying(int32_t depth);
  HRESULT RouteKey(int32_t kind, uint32_t flags, uint32_t key, uint32_t word);

  PtrArray children_;
  CVLWnd* hover_ = nullptr;
  CVLWnd* pressed_ = nullptr;
  CVLWnd* focused_ = nullptr;
  bool movable_ = false;
  int32_t dragX_ = -1, dragY_ = -1;
  bool closed_ = true;
  int32_t currentPage_ = 0;
  int32_t minWidth_ = 2, minHeight_ = 2;
  int32_t sizeMargin_ = 10;
  Rect clientRect_;
};

}  // namespace VL3D::UI
