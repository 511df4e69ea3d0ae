// CVLWnd: the base of every UI window. It holds a window's name, class tag,
// geometry and placement, text, looks, fade and handler flags, and its
// virtual operations are the toolkit's whole event interface: frames route
// input to their children through them, and each input operation ends in one
// named event raised through the window's host (see window_host.h).
//
// Geometry. A window's rectangle is absolute (screen pixels). UpdateLayout
// computes it from the parent frame's client rectangle, the alignment word
// (low half horizontal: 1 left, 2 center, 4 right; high half vertical:
// 0x10000 top, 0x20000 middle, 0x40000 bottom), the offsets, the size (pixels,
// a percentage of the parent, or for negative pixel sizes the parent's size
// less that much) and an optional anchor on a sibling (SetRelative, codes 1
// to 8). Windows placed relative to this one follow it.
//
// Input gate. Input operations return 0 when done and E_ABORT (0x80004004)
// when the window is a style, hidden, disabled or fading out; a refused
// operation changes nothing.
//
// Lifetime. Windows register with their host while they live; destroy them
// with CVLUiHost::Destroy (or through their parent frame), never with delete
// while a handler may be running. A parent frame owns its children.
#pragma once
#include <cstdint>
#include <memory>

#include "engine/core/ptr_array.h"
#include "engine/ui/text/text_buffer.h"
#include "engine/ui/window/window_events.h"
#include "engine/ui/window/window_host.h"
#include "platform/core/result.h"
#include "platform/gfx/types.h"

namespace VL3D::UI {

class CVLFrame;
class IUiPainter;
class IUiResources;
struct CVLStateLook;

using Rect = platform::gfx::Rect;

// Alignment words (also used for text alignment and image layers).
inline constexpr uint32_t kAlignLeft = 1, kAlignCenter = 2, kAlignRight = 4;
inline constexpr uint32_t kAlignTop = 0x10000, kAlignMiddle = 0x20000, kAlignBottom = 0x40000;
inline constexpr uint32_t kAlignDefault = kAlignLeft | kAlignTop;

// Visual states; each selects a state look.
enum VisualState : int32_t { kStateNormal = 0, kStateHover = 1, kStatePressed = 2, kStateDisabled = 3 };
inline constexpr int32_t kStateCount = 4;

// Anchor codes of SetRelative: where the window's top-left corner goes on
// the target ("left", "top", "right", "bottom", then the four corners).
enum AnchorCode : int32_t {
  kAnchorNone = 0,
  kAnchorLeft,
  kAnchorTop,
  kAnchorRight,
  kAnchorBottom,
  kAnchorLeftTop,
  kAnchorLeftBottom,
  kAnchorRightTop,
  kAnchorRightBottom,
};

enum FadeState : int32_t { kFadingIn = 0, kFadingOut = 1, kFadeSteady = 2 };

// The cursor table has this many entries (0 "normal" ... 12 "none").
inline constexpr int32_t kCursorTypeCount = 13;
inline constexpr int32_t kNameSize = 64;
inline constexpr int32_t kMaxTagLength = 127;
// Alpha at or below this counts as invisible; fade times at or below it as none.
inline constexpr float kAlphaEpsilon = 0.00001f;

// Applies an alignment word to a stored one: a word with a horizontal half
// replaces the horizontal half, and its vertical half (when it has one)
// replaces the vertical half; a purely vertical word replaces only the
// vertical half; 0 gives left with no vertical flag.
uint32_t ApplyAlign(uint32_t current, uint32_t word);

class CVLWnd {
 public:
  // host: the UI the window belongs to (CVLUiHost::Default() when omitted);
  // without one the window raises no events.
  explicit CVLWnd(CVLUiHost* host = CVLUiHost::Default());
  virtual ~CVLWnd();
  CVLWnd(const CVLWnd&) = delete;
  CVLWnd& operator=(const CVLWnd&) = delete;

  // ---- virtual operations (the toolkit's event interface) ----
  // Replace the text (ANSI text is GBK); with notify, OnChange(new length).
  virtual HRESULT SetTextW(const char16_t* text, bool notify);
  virtual HRESULT SetTextA(const char* text, bool notify);
  // Moves the rectangle keeping its size; relative to the parent's client
  // rectangle when there is a parent. Offsets are not changed.
  virtual void MoveTo(int32_t x, int32_t y);
  // right = left + w, bottom = top + h, only when both are at least 1.
  virtual void Resize(int32_t w, int32_t h);
  virtual void UpdateLayout();
  // Reloads textures and fonts once after construction or a style copy.
  virtual void PrepareResources(IUiResources* resources);
  virtual void CopyStyle(const CVLWnd* source);
  // Fade step, background and foreground layers; the text is DrawText's.
  virtual void Draw(IUiPainter& painter, float dt);
  virtual void DrawText(IUiPainter& painter, float dt) {}
  virtual int32_t HandleMessage(uint32_t, uintptr_t, intptr_t, uint32_t, uint32_t, uint32_t, uint32_t) {
    return 0;
  }
  virtual HRESULT OnMouseMove(uint32_t flags, int32_t x, int32_t y);
  virtual HRESULT OnMouseEnter(uint32_t flags, int32_t x, int32_t y);
  virtual HRESULT OnMouseLeave(uint32_t flags);
  virtual HRESULT OnLButtonDown(uint32_t flags, int32_t x, int32_t y);
  virtual HRESULT OnLButtonUp(uint32_t flags, int32_t x, int32_t y);
  virtual HRESULT OnClick(uint32_t flags, int32_t x, int32_t y);
  virtual HRESULT OnDblClick(uint32_t flags, int32_t x, int32_t y);
  virtual HRESULT OnRButtonDown(uint32_t flags, int32_t x, int32_t y);
  virtual HRESULT OnRButtonUp(uint32_t flags, int32_t x, int32_t y);
  virtual HRESULT OnMouseWheel(uint32_t flags, int32_t x, int32_t y, int32_t delta);
  virtual HRESULT OnScroll(int32_t position);
  virtual HRESULT OnChange(int32_t word);
  virtual HRESULT OnSelChange(int32_t index);
  virtual HRESULT OnChar(uint32_t flags, char16_t unit, uint32_t word);
  virtual HRESULT OnKeyUp(uint32_t flags, uint32_t key, uint32_t word);
  virtual HRESULT OnKeyDown(uint32_t flags, uint32_t key, uint32_t word);
  virtual HRESULT OnEnter(uint32_t word);
  virtual HRESULT OnFocus(uint32_t word);
  virtual HRESULT OnLostFocus(uint32_t word);
  virtual HRESULT OnClose(uint32_t word);
  virtual HRESULT OnOpen(uint32_t word);
  virtual HRESULT OnShow(uint32_t word);
  virtual HRESULT OnHide(uint32_t word);
  virtual HRESULT OnLoad(uint32_t word);
  virtual HRESULT OnUnload(uint32_t word);
  virtual HRESULT OnCheck(int32_t checked);
  virtual HRESULT OnResize(int32_t newWidth, int32_t newHeight, int32_t oldWidth, int32_t oldHeight);

  // The frame this is, or null (frames, render-to-scene views, scroll frames).
  virtual CVLFrame* AsFrame() { return nullptr; }

  // ---- identity ----
  uint32_t ClassTag() const { return classTag_; }
  void SetClassTag(uint32_t tag) { classTag_ = tag; }
  bool IsContainer() const;
  const char* Name() const { return name_; }
  // A name beginning with '$' given with a parent: "$parent" + rest becomes
  // the parent's name + rest, any other "$" + rest becomes rest. Other names
  // (and any name without a parent) are copied. At most 63 characters; null
  // changes nothing.
  void SetName(const char* name, const CVLWnd* parent = nullptr);
  const char* Tag() const { return tagString_.get(); }
  // A copy of at most 127 characters; null removes it.
  void SetTag(const char* text);

  CVLUiHost* Host() const { return host_; }
  CVLFrame* Parent() const { return parent_; }
  // Set by CVLFrame when it adopts or lets go of a child.
  void SetParent(CVLFrame* parent) { parent_ = parent; }
  CVLWnd* HostWindow() const { return hostWindow_; }
  void SetHostWindow(CVLWnd* window) { hostWindow_ = window; }
  bool IsEmbedded() const { return embedded_; }
  void SetEmbedded(bool embedded) { embedded_ = embedded; }
  int32_t Page() const { return page_; }
  void SetPage(int32_t page) { page_ = page; }

  // ---- flags ----
  bool IsVisible() const { return visible_; }
  bool IsEnabled() const { return enabled_; }
  void SetEnabled(bool enabled) { enabled_ = enabled; }
  bool IsStyle() const { return style_; }
  void SetStyle(bool style) { style_ = style; }
  bool AutoFocus() const { return autofocus_; }
  void SetAutoFocus(bool on) { autofocus_ = on; }
  bool TakesKeyboard() const { return keyboardInput_; }
  void SetTakesKeyboard(bool on) { keyboardInput_ = on; }
  // The wheel turned while the pointer rests on the window reaches it, and
  // the keyboard focus stays where it is (a list under a text field).
  bool TakesHoverWheel() const { return hoverWheel_; }
  void SetTakesHoverWheel(bool on) { hoverWheel_ = on; }
  bool IsDefault() const { return default_; }
  void SetDefault(bool on) { default_ = on; }
  int32_t CursorType() const { return cursorType_; }
  // Types outside the cursor table are refused (false).
  bool SetCursorType(int32_t type);
  // The input gate: not a style, visible, enabled and not fading out.
  bool AcceptsInput() const { return !style_ && visible_ && enabled_ && fadeState_ != kFadingOut; }
  // True without a parent, or when this is its parent's focused child.
  bool IsFocus() const;

  // Handler flags: one per event, set when a script handler is bound to it.
  bool HandlerFlag(int32_t event) const;
  void SetHandlerFlag(int32_t event, bool on);

  // ---- geometry ----
  const Rect& WindowRect() const { return rect_; }
  const Rect& InnerRect() const { return innerRect_; }
  int32_t Width() const { return rect_.right - rect_.left; }
  int32_t Height() const { return rect_.bottom - rect_.top; }
  uint32_t Align() const { return align_; }
  void SetAlign(uint32_t word) { align_ = ApplyAlign(align_, word); }
  int32_t XOffset() const { return xOffset_; }
  int32_t YOffset() const { return yOffset_; }
  int32_t SizeWidth() const { return width_; }
  int32_t SizeHeight() const { return height_; }
  bool WidthIsPercent() const { return (percentFlags_ >> 8) & 0xFF; }
  bool HeightIsPercent() const { return percentFlags_ & 0xFF; }
  bool XIsPercent() const { return (percentFlags_ >> 24) & 0xFF; }
  bool YIsPercent() const { return (percentFlags_ >> 16) & 0xFF; }
  void SetPosition(int32_t x, int32_t y, bool xPercent, bool yPercent);
  void SetOffset(int32_t x, int32_t y);
  // Nothing when h is 0. A negative percentage is stored as its magnitude.
  void SetSize(int32_t w, int32_t h, bool widthPercent, bool heightPercent);
  void SetWidth(int32_t w);
  void SetHeight(int32_t h);
  // Insets: top, left, right, bottom (the nine-part borders).
  void SetImageInsets(int32_t top, int32_t left, int32_t right, int32_t bottom);
  int32_t InsetTop() const { return insets_[0]; }
  int32_t InsetLeft() const { return insets_[1]; }
  int32_t InsetRight() const { return insets_[2]; }
  int32_t InsetBottom() const { return insets_[3]; }

  // Places the window relative to a sibling (code 1..8) or clears the
  // placement (code 0). Refused (false): the window itself, a missing
  // target, a target with another parent, an unknown code, or a target that
  // is (through its own anchors) placed relative to this window. register:
  // the window joins the target's dependents and follows it.
  bool SetRelative(CVLWnd* target, int32_t code, bool registerWithTarget = true);
  CVLWnd* AnchorTarget() const { return anchorTarget_; }
  int32_t AnchorCode() const { return anchorCode_; }
  const PtrArray& Dependents() const { return dependents_; }

  // ---- visibility and fading ----
  // Always acts: show restarts a fade-in (or sets the target alpha) and
  // raises "onshow"; hide starts a fade-out or hides at once with "onhide".
  void SetVisible(bool show);
  // Stored only when at least -0.001.
  void SetFade(float fadeIn, float fadeOut);
  float FadeInTime() const { return fadeIn_; }
  float FadeOutTime() const { return fadeOut_; }
  float Alpha() const { return alpha_; }
  void SetAlpha(float alpha) { alpha_ = alpha; }
  float TargetAlpha() const { return targetAlpha_; }
  void SetTargetAlpha(float alpha) { targetAlpha_ = alpha; }
  float EffectiveAlpha() const { return effectiveAlpha_; }
  int32_t Fade() const { return fadeState_; }
  void SetFadeState(int32_t state) { fadeState_ = state; }
  // One fade step of dt seconds, then the effective alpha from the parent's.
  void StepFade(float dt);
  // Steady, invisible, alpha 0, "onhide": the end of a fade-out. Raises.
  void FinishFadeOut();
  // Sets visible without any event or fade (for owners that build windows).
  void SetVisibleFlag(bool visible) { visible_ = visible; }

  // ---- state and text ----
  int32_t VisualStateValue() const { return visualState_; }
  void SetVisualState(int32_t state) { visualState_ = state; }
  CVLTextBuffer& Text() { return text_; }
  const CVLTextBuffer& Text() const { return text_; }
  uint32_t TextAlign() const { return textAlign_; }
  void SetTextAlign(uint32_t word);
  uint32_t TextFlags() const { return textFlags_; }
  void SetTextFlags(uint32_t flags);
  uint32_t TextFormat() const { return textFormat_; }
  void SetTextMargins(int32_t horizontal, int32_t vertical) {
    textMarginX_ = horizontal;
    textMarginY_ = vertical;
  }
  int32_t TextMarginX() const { return textMarginX_; }
  int32_t TextMarginY() const { return textMarginY_; }
  int32_t PressedOffset() const { return pressedOffset_; }
  void SetPressedOffset(int32_t offset) { pressedOffset_ = offset; }

  // ---- looks (looks/window_looks.cpp) ----
  CVLStateLook* Look(int32_t state) const {
    return state >= 0 && state < kStateCount ? looks_[state] : nullptr;
  }
  // The look of the state, made when missing; null for a bad state.
  CVLStateLook* MakeLook(int32_t state);
  bool ResourcesPrepared() const { return prepared_; }
  void SetResourcesPrepared(bool prepared) { prepared_ = prepared; }
  // Image layers (state 0..3; background or foreground). An empty or null
  // path removes the layer; otherwise a new layer replaces the old one once
  // its texture has been asked for.
  void SetBG(int32_t state, const char* path, const Rect& source, int32_t mode, uint32_t align1,
             uint32_t align2, uint32_t color, bool fromProgramFolder = false);
  void SetFG(int32_t state, const char* path, const Rect& source, int32_t mode, uint32_t align1,
             uint32_t align2, uint32_t color, bool fromProgramFolder = false);
  void SetLayerAlign(uint32_t align, int32_t state, bool background);
  // The layer texture's image size; (0, 0) without a loaded texture.
  void GetLayerSize(int32_t state, bool background, int32_t& width, int32_t& height) const;
  // Copies the named window's layer of that state (and, for backgrounds, its
  // insets) and loads its texture at once.
  void SetLayerStyle(const char* windowName, int32_t state, bool background);
  // Fonts. An empty or null face removes the state's font description.
  void SetFont(int32_t state, const char* face, int32_t size, bool italic, uint32_t weight, uint32_t color,
               bool underline);
  void SetFontBold(int32_t state, bool bold);
  void SetFontItalic(int32_t state, bool italic);
  void SetFontSize(int32_t state, int32_t size);
  void SetFontStyle(const char* windowName, int32_t state);
  void SetFontShadow(int32_t state, uint32_t color, int32_t dx, int32_t dy);
  void SetFontBorder(int32_t state, uint32_t color, int32_t width);
  // The font description of the current state by look selection, or null.
  struct CVLFontDesc* ChosenFont() const;
  // Finds the named window through the host and copies its style.
  void ApplyStyle(const char* styleName);
  // Draws the window text with the effective alpha: for DrawText overrides.
  HRESULT DrawWindowText(IUiPainter& painter);

  // Hides the window, takes it out of its parent and clears every link to it
  // (the host calls this when it marks the window dying).
  virtual void OnDying();

 protected:
  // Raises event e through the host when there is one.
  void Raise(int32_t event, const WindowEventArgs& args);
  void Raise(int32_t event) { Raise(event, WindowEventArgs{}); }
  // The base layout of the window rectangle and inner rectangle, without the
  // dependents and "onresize".
  void LayoutSelf();
  // Dependents follow, then "onresize" when the size changed.
  void FinishLayout(int32_t oldWidth, int32_t oldHeight);
  void SetInnerRect(const Rect& rect) { innerRect_ = rect; }
  void SetWindowRect(const Rect& rect);
  void ChosenLayers(struct CVLImageLayer*& background, struct CVLImageLayer*& foreground) const;
  void SetLayer(int32_t state, bool background, const char* path, const Rect& source, int32_t mode,
                uint32_t align1, uint32_t align2, uint32_t color, bool fromProgramFolder);
  IUiResources* Resources() const;
  void FreeLooks();

 private:
  void LeaveTarget();
  void DetachDependents();
  bool TargetLeadsBack(const CVLWnd* target) const;

  CVLUiHost* host_;
  uint32_t classTag_ = 0;
  int32_t page_ = 0;
  Rect rect_;
  Rect innerRect_;
  int32_t visualState_ = kStateNormal;
  int32_t cursorType_ = 0;
  CVLFrame* parent_ = nullptr;
  CVLWnd* hostWindow_ = nullptr;
  int32_t anchorCode_ = kAnchorNone;
  CVLWnd* anchorTarget_ = nullptr;
  PtrArray dependents_;
  bool embedded_ = false;
  bool keyboardInput_ = false;
  bool hoverWheel_ = false;
  bool style_ = false;
  bool autofocus_ = true;
  bool prepared_ = false;
  char name_[kNameSize] = {};
  uint32_t align_ = kAlignDefault;
  bool default_ = false;
  bool visible_ = true;
  bool enabled_ = true;
  int32_t xOffset_ = 0, yOffset_ = 0, width_ = 0, height_ = 0;
  uint32_t percentFlags_ = 0;
  CVLTextBuffer text_;
  uint32_t textAlign_ = kAlignDefault;
  uint32_t textFlags_ = 0;
  uint32_t textFormat_ = 0;
  CVLStateLook* looks_[kStateCount] = {};
  std::unique_ptr<bool[]> handlerFlags_;
  std::unique_ptr<char[]> tagString_;
  int32_t insets_[4] = {};
  int32_t textMarginX_ = 0, textMarginY_ = 0;
  float fadeIn_ = 0.0f, fadeOut_ = 0.0f;
  float effectiveAlpha_ = 1.0f;
  float alpha_ = 0.0f;
  float targetAlpha_ = 1.0f;
  int32_t fadeState_ = kFadeSteady;
  int32_t pressedOffset_ = 0;
  int32_t layoutDepth_ = 0;

  friend class CVLFrame;
};

}  // namespace VL3D::UI
