// What every window of one UI shares: the owner that receives its events, the
// registry of live windows, destruction deferred to a safe point, the shared
// mouse state of the root frames, and the textures and fonts windows load.
//
// Lifetime. Handlers run in the middle of toolkit operations and may destroy
// any window, including the one being handled. Every live window is in the
// registry (pointer -> generation). Destroy() marks a window dying at once
// (hidden, out of its parent's child list and routing, forgotten by the
// owner's lists and the shared state) and frees it at the next safe point:
// the end of the outermost DispatchScope. Input operations, drawing and the
// frame step each hold a scope, so a window that is being walked stays in
// memory until the walk is over; code that raised an event checks IsLive()
// before it touches a window again.
//
//   CVLUiHost host(&owner);                // one per UI (the plug-in manager's)
//   auto* button = new CVLWnd(&host);      // registered while it lives
//   { CVLUiHost::DispatchScope scope(host); ... host.Destroy(button); ... }
//   // freed here, when the outermost scope ends
#pragma once
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/ui/window/text_clipboard.h"
#include "engine/ui/window/window_events.h"

namespace VL3D::UI {

class CVLWnd;
class IUiResources;

// The owner of the windows: in the program the UI's plug-in manager, which
// hands events to the script handlers bound to them.
class IWindowOwner {
 public:
  virtual ~IWindowOwner() = default;
  // Every event a window raises; the owner calls the handler bound to it
  // (the window's handler flag for the event tells whether there is one).
  virtual void OnWindowEvent(CVLWnd& window, int32_t event, const WindowEventArgs& args) = 0;
  // The window is dying or being destroyed: every list that holds it (timers,
  // render targets, rich-view queue, tool tip, published names) forgets it.
  virtual void OnWindowDying(CVLWnd& window) {}
  // The style window of that name, for the style operations; none by default.
  virtual CVLWnd* FindStyleWindow(const char* name) { return nullptr; }
  // A 3D control starts (on) or stops rendering offscreen; while on, the
  // owner's render loop renders it every frame.
  virtual void OnOffscreenRendering(CVLWnd& window, bool on) {}
};

// A window as it was when taken; IsLive() tells whether it still is.
struct WindowRef {
  CVLWnd* window = nullptr;
  uint32_t generation = 0;
};

// The mouse state the root frames share; the frames read it, the owner sets
// the capture window.

struct UiSharedState {
  CVLWnd* captureWindow = nullptr;  // gets the mouse before the root's children
  bool captureActive = false;       // the left button went down on it
  bool cursorOverCapture = false;
  bool mouseOverUi = false;  // the 3D scene leaves the mouse alone while set
  int32_t cursorId = 0;      // written by OnMouseMove
  // The scroll bar whose held arrow is due to repeat at the next script
  // step; checked against the registry before use.
  WindowRef repeatingScrollBar;
};

class CVLUiHost {
 public:
  explicit CVLUiHost(IWindowOwner* owner = nullptr) : owner_(owner) {}
  // Frees the windows still dying. Live windows belong to their creators.
  ~CVLUiHost();
  CVLUiHost(const CVLUiHost&) = delete;
  CVLUiHost& operator=(const CVLUiHost&) = delete;

  // The host new windows take when none is given (the game's UI); null by
  // default.
  static CVLUiHost* Default();
  static void SetDefault(CVLUiHost* host);

  void SetOwner(IWindowOwner* owner) { owner_ = owner; }
  IWindowOwner* Owner() const { return owner_; }
  void SetResources(IUiResources* resources) { resources_ = resources; }
  IUiResources* Resources() const { return resources_; }
  UiSharedState& Shared() { return shared_; }
  const UiSharedState& Shared() const { return shared_; }
  // The clipboard of the program the edit fields use; null for none.
  void SetClipboard(ITextClipboard* clipboard) { clipboard_ = clipboard; }
  ITextClipboard* Clipboard() const { return clipboard_; }

  // Hands the event to the owner (nothing without one).
  void Raise(CVLWnd& window, int32_t event, const WindowEventArgs& args);
  CVLWnd* FindStyleWindow(const char* name) const;
  // Tells the owner a 3D control starts or stops rendering offscreen.
  void SetOffscreenRendering(CVLWnd& window, bool on);

  // Registry. Windows register themselves in their constructor and leave in
  // their destructor.
  void Register(CVLWnd* window);
  void Unregister(CVLWnd* window);
  WindowRef Ref(CVLWnd* window) const;
  // Registered, of that generation, and not dying.
  bool IsLive(const WindowRef& ref) const;
  bool IsLive(const CVLWnd* window) const;
  size_t LiveCount() const;

  // Marks the window dying and frees it at the next safe point (at once when
  // no scope is open). Unknown, dying or half-destroyed windows are ignored.
  void Destroy(CVLWnd* window);
  // Marks a window dying without queueing it: for the children of a dying
  // frame, which go with it.
  void MarkDying(CVLWnd* window);
  size_t DyingCount() const { return dying_.size(); }
  // Called first by a window's destructor: requests to destroy it are then
  // ignored, and a window that was never marked dying is forgotten now.
  void BeginDestroying(CVLWnd* window);

  // Opened by every input operation, draw and frame step; the outermost one
  // frees the dying windows when it closes.
  class DispatchScope {
   public:
    explicit DispatchScope(CVLUiHost* host) : host_(host) {
      if (host_ != nullptr) ++host_->depth_;
    }
    ~DispatchScope() {
      if (host_ != nullptr && --host_->depth_ == 0) host_->FreeDying();
    }
    DispatchScope(const DispatchScope&) = delete;
    DispatchScope& operator=(const DispatchScope&) = delete;

   private:
    CVLUiHost* host_;
  };
  int32_t Depth() const { return depth_; }

  // Raises "ontimer" (dt) on each window of the list, in order, skipping any
  // that an earlier handler destroyed. The list is taken before the first
  // call, so handlers may switch timers or free other timed windows.
  void RaiseTimers(const std::vector<CVLWnd*>& windows, float dt);

 private:
  enum class State : uint8_t { kLive, kDying, kDestroying };
  struct Entry {
    uint32_t generation;
    State state;
  };

  void ForgetInSharedState(CVLWnd* window);
  void FreeDying();

  IWindowOwner* owner_;
  IUiResources* resources_ = nullptr;
  ITextClipboard* clipboard_ = nullptr;
  UiSharedState shared_;
  std::unordered_map<const CVLWnd*, Entry> registry_;
  std::vector<CVLWnd*> dying_;
  uint32_t nextGeneration_ = 1;
  int32_t depth_ = 0;
  bool freeing_ = false;
};

}  // namespace VL3D::UI
