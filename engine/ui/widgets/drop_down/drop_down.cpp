/*
 * A drop-down that edits through an unparented text box and chooses through a list box hung on its
 * own parent frame. MakeTextBox and MakeList build the two parts from PrepareResources. PlaceList
 * and UpdateLayout position them, and PopupList opens and closes the list. Every access to the
 * list goes through List(), which checks listRef_ with the host, because the frame or a script can
 * free the list at any time. Calls that may run handlers are followed by a WindowLiveCheck test,
 * so nothing touches this window after it is freed.
 */
#include "engine/ui/widgets/drop_down/drop_down.h"

#include <cstdio>

#include "engine/ui/frame/frame.h"
#include "engine/ui/looks/state_look.h"
#include "engine/ui/widgets/list_box/list_box.h"
#include "engine/ui/widgets/text_box/text_box.h"
#include "engine/ui/window/class_tags.h"
#include "engine/ui/window/live_check.h"

namespace VL3D::UI {
namespace {

// SetListStyle cuts longer names to this length; for example, a 70-character name keeps its first
// 63 characters.
constexpr size_t kMaxStyleName = 63;

// Uses half-open bounds: with left 0 and right 10, x 9 is inside and x 10 is not.
bool Inside(const Rect& r, int32_t x, int32_t y) {
  return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

}  // namespace

CVLDropDownList::CVLDropDownList(CVLUiHost* host) : CVLWnd(host) {
  SetClassTag(kTagDropDownList);
}

CVLDropDownList::~CVLDropDownList() {
  if (Host() != nullptr) Host()->BeginDestroying(this);
  // The text box is ours alone; the list belongs to the parent frame, which
  // may be walking (or freeing) its children right now: a live list is
  // handed to the host, which frees it at the next safe point, and one that
  // is already dying goes with its frame.
  if (textBox_ != nullptr) {
    // textBox_ is cleared and the box's owner dropped before Destroy, so no code reached during
    // destruction finds a pointer to a dying box through this window.
    CVLTextBox* box = textBox_;
    textBox_ = nullptr;
    box->SetOwner(nullptr);
    if (Host() != nullptr) {
      Host()->Destroy(box);
    } else {
      delete box;
    }
  }
  DestroyList();
}

// Reads through List(), so a list the host already reports dead is neither detached nor destroyed
// twice. Both fields are cleared in every case, so later calls see no list.
void CVLDropDownList::DestroyList() {
  CVLListBox* list = List();
  list_ = nullptr;
  listRef_ = {};
  // Without a host the frame that holds the list frees it.
  if (list == nullptr || Host() == nullptr) return;
  list->SetOwner(nullptr);
  Host()->Destroy(list);
}

CVLListBox* CVLDropDownList::List() const {
  // Without a host there is nothing to check against, so the stored pointer is returned as it is;
  // with a host, listRef_ must still be live.
  if (list_ == nullptr) return nullptr;
  if (Host() == nullptr) return list_;
  return Host()->IsLive(listRef_) ? list_ : nullptr;
}

void CVLDropDownList::SetListStyle(const char* name) {
  // A null name stores the empty string, which makes MakeList build no list.
  listStyle_.assign(name != nullptr ? name : "");
  if (listStyle_.size() > kMaxStyleName) listStyle_.resize(kMaxStyleName);
}

void CVLDropDownList::SetReadOnly(bool on) {
  // The flag is stored even without a text box, so MakeTextBox applies it later. An editable box
  // shows kIbeamCursor and a read-only one shows the drop-down's own cursor.
  readOnly_ = on;
  if (textBox_ == nullptr) return;
  textBox_->SetReadOnly(on);
  textBox_->SetCursorType(on ? CursorType() : kIbeamCursor);
}

void CVLDropDownList::AddPendingItem(std::u16string text, uint32_t data) {
  // With a live list the item is added at once. Otherwise it is queued in order, and MakeList adds
  // the queue and then empties it.
  if (CVLListBox* list = List()) {
    list->AddItem(text.c_str(), data);
  } else {
    pendingItems_.push_back({std::move(text), data});
  }
}

// Returns E_FAIL when there is no live list; pending items are not used here.
HRESULT CVLDropDownList::InsertItem(int32_t index, const char16_t* text, uint32_t data) {
  CVLListBox* list = List();
  return list != nullptr ? list->InsertItem(index, text, data) : E_FAIL;
}

HRESULT CVLDropDownList::SetItem(int32_t index, const char16_t* text, uint32_t data) {
  CVLListBox* list = List();
  return list != nullptr ? list->SetItem(index, text, data) : E_FAIL;
}

HRESULT CVLDropDownList::ExChangeItem(int32_t first, int32_t second) {
  CVLListBox* list = List();
  return list != nullptr ? list->ExChangeItem(first, second) : E_FAIL;
}

void CVLDropDownList::SetSelectionItem(int32_t index) {
  // The selection is compared before and after the call, so OnSelChange runs only on a real
  // change. The list is fetched again because SetSelectionItem may have freed it or this window.
  WindowLiveCheck live(*this);
  CVLListBox* list = List();
  if (list == nullptr) return;
  const int32_t before = list->Selection();
  list->SetSelectionItem(index);
  if (!live.Alive()) return;
  list = List();
  if (list != nullptr && list->Selection() != before) OnSelChange(list->Selection());
}

void CVLDropDownList::Clear() {
  if (CVLListBox* list = List()) list->Clear();
  // Resetting to -1 makes the next OnSelChange take any index, 0 included, as a change.
  selection_ = -1;
}

bool CVLDropDownList::ListOpen() const {
  const CVLListBox* list = List();
  // A list that is fading out counts as closed, so a click during the fade opens it again instead
  // of closing it twice.
  return list != nullptr && list->IsVisible() && list->Fade() != kFadingOut;
}

void CVLDropDownList::ReleaseCapture() {
  if (Host() == nullptr) return;
  UiSharedState& shared = Host()->Shared();
  // Capture is cleared only when it points at this drop-down's list; the two flags are reset in
  // every case.
  if (shared.captureWindow == list_) shared.captureWindow = nullptr;
  shared.captureActive = false;
  shared.cursorOverCapture = false;
}

void CVLDropDownList::PopupList(bool open) {
  WindowLiveCheck live(*this);
  CVLListBox* list = List();
  if (list == nullptr) return;
  // The reference is copied because handlers run during focus or visibility changes may free this
  // window and listRef_ with it. listAlive checks both this window and the list after each such
  // call.
  const WindowRef listRef = listRef_;
  const auto listAlive = [&] { return live.Alive() && (Host() == nullptr || Host()->IsLive(listRef)); };
  if (open) {
    PlaceList();
    if (CVLFrame* parent = list->Parent()) parent->SetFocusChild(list, true);
    if (!listAlive()) return;
    // SetVisible restarts a fade-in when there is one and raises "onshow".
    list->SetVisible(true);
    if (!listAlive()) return;
    if (Host() != nullptr) {
      UiSharedState& shared = Host()->Shared();
      // The list becomes the capture window, so mouse input keeps going to it while it is open.
      shared.captureWindow = list;
      shared.captureActive = false;
      shared.cursorOverCapture = false;
    }
    return;
  }
  if (CVLFrame* parent = list->Parent()) parent->SetFocusChild(list, false);
  if (!listAlive()) return;
  // When a fade-out time is set, the list stays visible while it fades; ListOpen already reports
  // it as closed.
  if (list->FadeOutTime() > kAlphaEpsilon) {
    list->SetFadeState(kFadingOut);
  } else {
    list->SetVisible(false);
  }
  // Only this window's liveness is checked here, because ReleaseCapture compares pointers and
  // never touches the list.
  if (live.Alive()) ReleaseCapture();
}

HRESULT CVLDropDownList::SetTextW(const char16_t* text, bool notify) {
  WindowLiveCheck live(*this);
  // The text box is given the text without notification, so only the base call below can notify,
  // and only when asked.
  if (textBox_ != nullptr) textBox_->SetTextW(text, false);
  if (!live.Alive()) return S_OK;
  return CVLWnd::SetTextW(text, notify);
}

HRESULT CVLDropDownList::SetTextA(const char* text, bool notify) {
  WindowLiveCheck live(*this);
  if (textBox_ != nullptr) textBox_->SetTextA(text, false);
  if (!live.Alive()) return S_OK;
  return CVLWnd::SetTextA(text, notify);
}

void CVLDropDownList::UpdateLayout() {
  CVLWnd::UpdateLayout();
  if (textBox_ != nullptr) {
    // The box has no parent: its position is on screen.
    const Rect& inner = InnerRect();
    textBox_->SetPosition(inner.left, inner.top, false, false);
    // The height is at least 1, so a collapsed inner rect (for example top 10, bottom 10) still
    // gives the box height 1.
    textBox_->SetSize(inner.right - inner.left, std::max(1, inner.bottom - inner.top), false, false);
    textBox_->UpdateLayout();
  }
  PlaceList();
}

void CVLDropDownList::PlaceList() {
  CVLListBox* list = List();
  CVLFrame* parent = list != nullptr ? list->Parent() : nullptr;
  if (parent == nullptr) return;
  CVLFrame* root = parent;
  // Walks up to the root frame, at most 256 steps, to find the bottom edge of the whole UI.
  for (int depth = 0; root->Parent() != nullptr && depth < 256; ++depth) root = root->Parent();
  const Rect& self = WindowRect();
  int32_t top = self.bottom;
  // The list opens below the drop-down unless it would pass the root's bottom. For example, with
  // self 100..120, list height 80 and root bottom 180, 120+80=200>180 gives top 20, which is
  // above.
  if (top + listHeight_ > root->WindowRect().bottom) top = self.top - listHeight_;
  Rect client;
  parent->GetClientRect(client);
  list->SetAlign(kAlignLeft | kAlignTop);
  // The list is a child of the parent, so the screen positions are turned into the parent's client
  // coordinates by subtracting the client rect's corner.
  list->SetPosition(self.left - client.left, top - client.top, false, false);
  list->SetSize(Width(), listHeight_, false, false);
  list->UpdateLayout();
}

void CVLDropDownList::MakeTextBox() {
  // Any earlier box is destroyed first, so repeated PrepareResources calls leave exactly one box.
  if (textBox_ != nullptr) {
    CVLTextBox* old = textBox_;
    textBox_ = nullptr;
    old->SetOwner(nullptr);
    if (Host() != nullptr) {
      Host()->Destroy(old);
    } else {
      delete old;
    }
  }
  auto* box = new CVLTextBox(Host());
  box->SetTextMargins(TextMarginX(), TextMarginY());
  box->SetTextAlign(TextAlign());
  box->SetVisibleFlag(true);
  box->SetEnabled(true);
  box->SetFade(FadeInTime(), FadeOutTime());
  box->SetReadOnly(readOnly_);
  box->SetOwner(this);
  box->SetCursorType(readOnly_ ? CursorType() : kIbeamCursor);
  // Each state's font is copied into the box, so typed text matches the drop-down's looks in every
  // visual state.
  for (int32_t state = 0; state < kStateCount; ++state) {
    const CVLStateLook* look = Look(state);
    if (look != nullptr && look->font) box->MakeLook(state)->font = look->font->Copy();
  }
  textBox_ = box;
}

void CVLDropDownList::MakeList() {
  // Runs at most once. A list that already exists, an empty style name or a missing parent stops
  // it, and the items stay pending.
  if (list_ != nullptr || listStyle_.empty() || Parent() == nullptr) return;
  auto* list = new CVLListBox(Host());
  if (Host() != nullptr) {
    if (CVLWnd* style = Host()->FindStyleWindow(listStyle_.c_str())) list->CopyStyle(style);
  }
  list->SetVisibleFlag(false);
  list->SetEnabled(true);
  list->SetName(kListName);
  // When the parent refuses the child, the list is freed here and list_ stays null, so pending
  // items remain queued for a later attempt.
  if (!Parent()->AddChild(list)) {
    delete list;
    return;
  }
  list_ = list;
  // Without a host the generation is 0, which List() never checks in that case.
  listRef_ = Host() != nullptr ? Host()->Ref(list) : WindowRef{list, 0};
  // A height below 1 takes the list's own height. Otherwise the drop-down's height is pushed to
  // the list.
  if (itemHeight_ < 1) {
    itemHeight_ = list->ItemHeight();
  } else {
    list->SetItemHeight(itemHeight_);
  }
  list->SetOwner(this);
  for (PendingItem& item : pendingItems_) list->AddItem(item.text.c_str(), item.data);
  pendingItems_.clear();
  PlaceList();
}

void CVLDropDownList::PrepareResources(IUiResources* resources) {
  WindowLiveCheck live(*this);
  CVLWnd::PrepareResources(resources);
  if (!live.Alive()) return;
  // The order matters. The base resources come first, then the text box and a layout that places
  // it over the inner rect. The list is made next, because it needs the parent.
  MakeTextBox();
  UpdateLayout();
  if (!live.Alive()) return;
  MakeList();
  if (CVLListBox* list = List()) list->PrepareResources(resources);
  if (!live.Alive() || textBox_ == nullptr) return;
  textBox_->PrepareResources(resources);
  // The text box receives the current window text last, after its own resources exist.
  textBox_->SetTextW(Text().Text(), false);
}

void CVLDropDownList::CopyStyle(const CVLWnd* source) {
  // The class-tag test is what makes the static_cast below valid. Read-only state goes through
  // SetReadOnly, so an existing text box follows it.
  if (source == nullptr || source->ClassTag() != ClassTag()) return;
  const auto* other = static_cast<const CVLDropDownList*>(source);
  itemHeight_ = other->itemHeight_;
  listHeight_ = other->listHeight_;
  listStyle_ = other->listStyle_;
  SetReadOnly(other->readOnly_);
  CVLWnd::CopyStyle(source);
}

void CVLDropDownList::DrawText(IUiPainter& painter, float dt) {
  if (textBox_ == nullptr || !IsVisible() || EffectiveAlpha() <= kAlphaEpsilon) return;
  // The box is forced to the drop-down's effective alpha in a steady state every frame, so it
  // follows the drop-down's fade rather than its own.
  textBox_->SetAlpha(EffectiveAlpha());
  textBox_->SetTargetAlpha(EffectiveAlpha());
  textBox_->SetFadeState(kFadeSteady);
  textBox_->Draw(painter, dt);
}

bool CVLDropDownList::InTextBox(int32_t x, int32_t y) const {
  return textBox_ != nullptr && Inside(textBox_->WindowRect(), x, y);
}

HRESULT CVLDropDownList::OnMouseMove(uint32_t flags, int32_t x, int32_t y) {
  WindowLiveCheck live(*this);
  const HRESULT hr = CVLWnd::OnMouseMove(flags, x, y);
  if (hr != S_OK || !live.Alive()) return hr;
  // Moves reach the box only while editing, and either over the box or while it is pressed. A
  // press that began in the box therefore keeps receiving moves outside it.
  if (!readOnly_ && textBox_ != nullptr &&
      (InTextBox(x, y) || textBox_->VisualStateValue() == kStatePressed)) {
    textBox_->OnMouseMove(flags, x, y);
  }
  return hr;
}

HRESULT CVLDropDownList::OnLButtonDown(uint32_t flags, int32_t x, int32_t y) {
  WindowLiveCheck live(*this);
  const HRESULT hr = CVLWnd::OnLButtonDown(flags, x, y);
  if (hr != S_OK || !live.Alive()) return hr;
  // Clicking focuses this window in its parent before routing, and focus handlers may free it.
  if (Parent() != nullptr) Parent()->SetFocusChild(this, true);
  if (!live.Alive()) return S_OK;
  // While editing, a click in the text box goes to the box and does not toggle the list. Read-only
  // drop-downs toggle on any click, and editable ones toggle only inside the inner rect.
  if (!readOnly_ && InTextBox(x, y)) return textBox_->OnLButtonDown(flags, x, y);
  if (readOnly_ || Inside(InnerRect(), x, y)) PopupList(!ListOpen());
  return S_OK;
}

HRESULT CVLDropDownList::OnLButtonUp(uint32_t flags, int32_t x, int32_t y) {
  WindowLiveCheck live(*this);
  const HRESULT hr = CVLWnd::OnLButtonUp(flags, x, y);
  if (hr == S_OK && live.Alive() && !readOnly_ && textBox_ != nullptr) textBox_->OnLButtonUp(flags, x, y);
  return hr;
}

HRESULT CVLDropDownList::OnSelChange(int32_t index) {
  // Repeating the current index returns E_FAIL and changes nothing. Storing selection_ before the
  // text calls makes a re-entrant call with the same index stop here.
  if (index == selection_) return E_FAIL;
  WindowLiveCheck live(*this);
  selection_ = index;
  CVLListBox* list = List();
  if (list != nullptr && textBox_ != nullptr) {
    if (index == -1) {
      // -1 restores reserveText_ into the box alone, without notification. A valid index sets the
      // item's text on both the box and the window, with notification.
      textBox_->SetTextW(reserveText_.Text(), false);
    } else if (const CVLTextBuffer* text = list->GetItemText(index)) {
      SetTextW(text->Text(), true);
    }
  }
  if (!live.Alive()) return S_OK;
  return CVLWnd::OnSelChange(index);
}

HRESULT CVLDropDownList::OnChar(uint32_t flags, char16_t unit, uint32_t word) {
  WindowLiveCheck live(*this);
  // Characters reach the box before the base handler; key-up and key-down events reach it after
  // the base handler.
  if (textBox_ != nullptr && AcceptsInput()) textBox_->OnChar(flags, unit, word);
  if (!live.Alive()) return S_OK;
  return CVLWnd::OnChar(flags, unit, word);
}

HRESULT CVLDropDownList::OnKeyUp(uint32_t flags, uint32_t key, uint32_t word) {
  WindowLiveCheck live(*this);
  const HRESULT hr = CVLWnd::OnKeyUp(flags, key, word);
  if (live.Alive() && textBox_ != nullptr && AcceptsInput()) textBox_->OnKeyUp(flags, key, word);
  return hr;
}

HRESULT CVLDropDownList::OnKeyDown(uint32_t flags, uint32_t key, uint32_t word) {
  WindowLiveCheck live(*this);
  const HRESULT hr = CVLWnd::OnKeyDown(flags, key, word);
  if (live.Alive() && textBox_ != nullptr && AcceptsInput()) textBox_->OnKeyDown(flags, key, word);
  return hr;
}

HRESULT CVLDropDownList::OnFocus(uint32_t word) {
  WindowLiveCheck live(*this);
  const HRESULT hr = CVLWnd::OnFocus(word);
  if (!live.Alive() || readOnly_ || textBox_ == nullptr) return hr;
  // Only an editable drop-down with a box shows a caret.
  textBox_->SetCaretShown(true);
  textBox_->OnFocus(word);
  // Keys reach the focused chain's keyboard window: this one, while it edits.
  if (!TakesKeyboard()) {
    SetTakesKeyboard(true);
    // Records that this call turned keyboard-taking on, so OnLostFocus turns off only what it
    // turned on.
    holdsKeyboard_ = true;
  }
  return hr;
}

HRESULT CVLDropDownList::OnLostFocus(uint32_t word) {
  WindowLiveCheck live(*this);
  if (!readOnly_ && textBox_ != nullptr) {
    textBox_->SetCaretShown(false);
    textBox_->OnLostFocus(word);
    if (!live.Alive()) return S_OK;
  }
  if (holdsKeyboard_) SetTakesKeyboard(false);
  holdsKeyboard_ = false;
  CVLListBox* list = List();
  // Focus moving to the drop-down's own list is no real loss: the list stays open and the base
  // handler runs.
  if (list != nullptr && Parent() != nullptr && Parent()->FocusedChild() == list) {
    return CVLWnd::OnLostFocus(word);
  }
  // Focus went elsewhere: the pop-up closes and nobody hears of it.
  if (ListOpen()) PopupList(false);
  return S_OK;
}

void CVLDropDownList::OnDying() {
  // The list goes with the drop-down: marked dying now (out of the frame's
  // routing, capture and focus), freed at the host's next safe point.
  DestroyList();
  // list_ is already cleared by this point, so the destructor's later DestroyList call finds
  // nothing more to do.
  CVLWnd::OnDying();
}

}  // namespace VL3D::UI
