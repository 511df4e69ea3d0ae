/*
 * Keeps the registry of windows, their deferred destruction and the forwarding of their events to
 * the owner. Register gives each window a fresh generation, so a WindowRef stops matching once
 * that window is gone, even if its address is reused. Destroy tells the owner, detaches the window
 * and queues it, and FreeDying deletes the queue when depth_ falls back to zero. That happens at
 * once when no scope is open, or otherwise when the outermost DispatchScope closes. Raise and
 * RaiseTimers open a scope, so a window a handler destroys stays in memory until the dispatch
 * returns.
 */
#include "engine/ui/window/window_host.h"

#include <cstring>

#include "engine/ui/window/window.h"

namespace VL3D::UI {
namespace {
// Cleared by that host's destructor, so Default() never hands out a destroyed host.
CVLUiHost* g_defaultHost = nullptr;
}

// Exact, case-sensitive linear match; the index found is the event id, and a null or unknown name
// gives -1.
int32_t FindWindowEvent(const char* name) {
  if (name == nullptr) return -1;
  for (int32_t i = 0; i < kWindowEventCount; ++i) {
    if (std::strcmp(kWindowEventNames[i], name) == 0) return i;
  }
  return -1;
}

CVLUiHost* CVLUiHost::Default() {
  return g_defaultHost;
}

void CVLUiHost::SetDefault(CVLUiHost* host) {
  g_defaultHost = host;
}

// Deletes only the queued windows; a Destroy asked for by an unload handler is queued and deleted
// by the same loop.
CVLUiHost::~CVLUiHost() {
  ++depth_;
  FreeDying();
  --depth_;
  // Windows still alive outlive their host only by mistake; they must not
  // reach it any more.
  if (g_defaultHost == this) g_defaultHost = nullptr;
}

// The scope keeps a window destroyed by the handler, this one included, allocated until the
// handler has returned.
void CVLUiHost::Raise(CVLWnd& window, int32_t event, const WindowEventArgs& args) {
  if (owner_ == nullptr) return;
  DispatchScope scope(this);
  owner_->OnWindowEvent(window, event, args);
}

CVLWnd* CVLUiHost::FindStyleWindow(const char* name) const {
  return owner_ != nullptr && name != nullptr ? owner_->FindStyleWindow(name) : nullptr;
}

void CVLUiHost::SetOffscreenRendering(CVLWnd& window, bool on) {
  if (owner_ != nullptr) owner_->OnOffscreenRendering(window, on);
}

// Registering an address again overwrites its old entry with a new generation and the kLive state.
void CVLUiHost::Register(CVLWnd* window) {
  registry_[window] = Entry{nextGeneration_++, State::kLive};
}

// Also drops the window from the capture state, so the shared state never points at freed memory.
void CVLUiHost::Unregister(CVLWnd* window) {
  registry_.erase(window);
  ForgetInSharedState(window);
}

WindowRef CVLUiHost::Ref(CVLWnd* window) const {
  auto it = registry_.find(window);
  if (it == registry_.end()) return {};
  return {window, it->second.generation};
}

// Example: a ref {w, 3} fails once w is freed and a new window registers at the same address with
// generation 7.
bool CVLUiHost::IsLive(const WindowRef& ref) const {
  if (ref.window == nullptr) return false;
  auto it = registry_.find(ref.window);
  return it != registry_.end() && it->second.generation == ref.generation && it->second.state == State::kLive;
}

// Ignores the generation, so a new window at a reused address counts as live.
bool CVLUiHost::IsLive(const CVLWnd* window) const {
  auto it = registry_.find(window);
  return it != registry_.end() && it->second.state == State::kLive;
}

size_t CVLUiHost::LiveCount() const {
  size_t count = 0;
  for (const auto& [window, entry] : registry_) count += entry.state == State::kLive ? 1 : 0;
  return count;
}

void CVLUiHost::ForgetInSharedState(CVLWnd* window) {
  if (shared_.captureWindow == window) {
    shared_.captureWindow = nullptr;
    shared_.captureActive = false;
    shared_.cursorOverCapture = false;
  }
}

// Only a live window moves to kDying, so the owner hears OnWindowDying once. The window is not
// queued: the dying frame that holds it frees it.
void CVLUiHost::MarkDying(CVLWnd* window) {
  auto it = registry_.find(window);
  if (it == registry_.end() || it->second.state != State::kLive) return;
  it->second.state = State::kDying;
  ForgetInSharedState(window);
  if (owner_ != nullptr) owner_->OnWindowDying(*window);
}

// A window MarkDying already reported is not reported again. The kDestroying state makes later
// Destroy and MarkDying calls ignore it.
void CVLUiHost::BeginDestroying(CVLWnd* window) {
  auto it = registry_.find(window);
  if (it == registry_.end()) return;
  bool wasLive = it->second.state == State::kLive;
  it->second.state = State::kDestroying;
  ForgetInSharedState(window);
  if (wasLive && owner_ != nullptr) owner_->OnWindowDying(*window);
}

void CVLUiHost::Destroy(CVLWnd* window) {
  if (window == nullptr) return;
  auto it = registry_.find(window);
  if (it == registry_.end() || it->second.state != State::kLive) return;
  MarkDying(window);
  // Out of the parent and routing now; children are marked with it.
  window->OnDying();
  dying_.push_back(window);
  if (depth_ == 0) {
    ++depth_;
    FreeDying();
    --depth_;
  }
}

// A window missing from the registry gives a null ref, which IsLive rejects.
void CVLUiHost::RaiseTimers(const std::vector<CVLWnd*>& windows, float dt) {
  DispatchScope scope(this);
  std::vector<WindowRef> refs;
  refs.reserve(windows.size());
  for (CVLWnd* window : windows) refs.push_back(Ref(window));
  for (const WindowRef& ref : refs) {
    if (IsLive(ref)) Raise(*ref.window, kEventTimer, WindowEventArgs{}.Number(dt));
  }
}

// Windows are deleted from the back, so the last queued goes first. The raised depth_ makes a
// Destroy from a destructor queue its window instead of freeing it inside the delete. The freeing_
// guard stops a scope closing inside a delete from running a second loop.
void CVLUiHost::FreeDying() {
  if (freeing_) return;
  freeing_ = true;
  // Destructors raise "onunload"; a handler may ask for more destruction,
  // which lands in the list and is freed by this same loop.
  ++depth_;
  while (!dying_.empty()) {
    CVLWnd* window = dying_.back();
    dying_.pop_back();
    auto it = registry_.find(window);
    if (it != registry_.end()) it->second.state = State::kDestroying;
    delete window;
  }
  --depth_;
  freeing_ = false;
}

}  // namespace VL3D::UI
