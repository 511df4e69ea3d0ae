// The script host of the UI: owns the UI's Lua state, its root and style
// frames, the loaded plug-ins and the bookkeeping of asynchronous script
// requests. Everything here runs on the game thread.
//
// Native code reaches scripts through the IScriptEvents interface (named
// events with typed arguments) and the two script runners; script functions
// reach the manager through FromState().
#pragma once
#include <lua.hpp>

#include <cstdarg>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/ptr_array.h"
#include "engine/http/http_request.h"
#include "engine/object/base_object.h"
#include "engine/script/host/client_services.h"
#include "engine/script/host/control_hooks.h"
#include "engine/script/host/delivery_cadence.h"
#include "engine/script/host/host_services.h"
#include "engine/script/host/message_notifier.h"
#include "engine/script/host/script_events.h"
#include "engine/script/host/script_file_reader.h"
#include "engine/ui/widgets/rich_view/rich_link_handler.h"
#include "engine/ui/window/window_host.h"
#include "platform/core/result.h"
#include "platform/thread/message_queue.h"

namespace VL3D::UI {
class CVLFrame;
class CVLWnd;
class IUiPainter;
class IUiResources;
class CVLRenderToTexture;
class CVLRenderToScene;
class CVLRichView;
}  // namespace VL3D::UI

namespace VL3D {

class CVLPlugin;
class ScriptEntry;
struct ImageJobList;
struct ManifestLine;
enum class ManifestLineKind;

class CVLPluginManager : public CVLBaseObject,
                         public IScriptEvents,
                         public UI::IWindowOwner,
                         public UI::IRichLinkHandler {
 public:
  CVLPluginManager();
  ~CVLPluginManager() override;

  // Wiring, before Init. A null notifier selects the built-in recording one
  // (it echoes to stderr), which is also what a headless run uses.
  void SetMessageNotifier(IMessageNotifier* notifier);
  // True when a notifier was handed in (not the built-in one).
  bool HasMessageNotifier() const { return notifier_ != &headlessNotifier_; }
  // Without a reader every script file counts as missing.
  void SetScriptFileReader(ScriptFileReader reader);

  // Mounts "<path>.vlp" for a package plug-in unless a package of that name
  // is mounted already; 0 or a failure code. Without one, package plug-ins
  // are read from the disk like folders.
  using PackageMounter = std::function<HRESULT(const char* packageName)>;
  void SetPackageMounter(PackageMounter mounter) { packageMounter_ = std::move(mounter); }
  // Loads the module ("*name") and layout ("x.xml") files a manifest names.
  using LayoutLoader = std::function<void(CVLPlugin& plugin, ManifestLineKind kind, const std::string& path)>;
  void SetLayoutLoader(LayoutLoader loader) { layoutLoader_ = std::move(loader); }

  // Workers, dialogs and the link opener for script requests; null selects
  // the built-in services (see host_services.h). Not owned.
  void SetRequestServices(IScriptRequestServices* services) {
    services_ = services != nullptr ? services : &defaultServices_;
  }

  // Audio, window and clipboard for the global functions; null selects the
  // built-in ones, which report that nothing is there. Not owned.
  void SetClientServices(IScriptClientServices* services) {
    client_ = services != nullptr ? services : &defaultClient_;
  }
  IScriptClientServices& Client() const { return *client_; }
  // The control binding layer's hooks (see control_hooks.h); the UI's own
  // windows (control_creation.h) until replaced.
  void SetControlHooks(ScriptControlHooks hooks) { controlHooks_ = std::move(hooks); }
  const ScriptControlHooks& ControlHooks() const { return controlHooks_; }
  // The program folder in the engine's form (ending in a separator), which
  // GetRelativePath strips; the process's program folder until set.
  void SetProgramFolder(std::string folder) { programFolder_ = std::move(folder); }
  std::string ProgramFolder() const;

  // Game-thread start-up: frames, script state, event tables, function
  // tables, registry tables and "Content\objlib\serialize.lua". A state that
  // cannot be created leaves the UI without scripts; still 0. A second call
  // returns E_UNEXPECTED.
  HRESULT Init();
  // The per-frame script step (dt in seconds).
  void Tick(float dt);
  // Frame time gathered since finished requests were last delivered.
  float AccumulatedTime() const { return delivery_.Accumulated(); }
  // Destroys the UI (windows, plug-ins, timers, pending HTTP callbacks); the
  // state, its globals, the event handlers and the other tables survive.
  void ResetUI();

  // Base-object operations: Shutdown is ResetUI; the device hooks release
  // and re-create the render targets of the offscreen controls.
  virtual void Shutdown();
  HRESULT OnLostDevice() override;
  HRESULT OnResetDevice() override;

  // One window message forwarded by the main thread (message, wParam, lParam).
  void HandleInputMessage(const platform::ThreadMessage& message);

  // Script events (IScriptEvents). RaiseEvent(name, format, ...) is inherited.
  // Event names are at most kMaxEventNameLength bytes; longer ones are refused.
  void CreateEventTable(const char* name) override;
  void RaiseEventV(const char* name, const char* format, va_list args) override;
  // Raises "On_Script_Error" with (tag, message, 0).
  void ReportScriptError(const char* tag, const char* message);
  // Called when a script removes a handler from an event table: a raise in
  // progress then checks each handler it has yet to call is still there.
  void NoteHandlerRemoved() { ++handlerRemovals_; }

  // Runs a script file read through the file reader: 0, or E_FAIL when it is
  // missing, does not load or fails. With showErrors the missing-file text or
  // the Lua error is shown in a message box.
  HRESULT RunScriptFile(const char* path, bool showErrors);
  // Runs Lua source text: 0, or E_FAIL after raising "On_Script_Error" with
  // an empty tag.
  HRESULT RunScriptBuffer(const char* text);

  // Plug-ins. A folder plug-in "<...>\\<name>" reads "<...>\\<name>\\<name>.vuc";
  // a plug-in of a given folder name loads at most once per run. 0, E_HANDLE
  // (no manifest) or E_FAIL.
  HRESULT LoadPlugin(const char* folder);
  // The same from the package "<path>.vlp"; the manifest must carry an
  // "appid" of 1 or more, equal to expectedAppId when that is above 0.
  HRESULT LoadPackagePlugin(const char* path, int32_t expectedAppId);
  // Reads only the manifest's header lines of a package plug-in into a
  // plug-in that is not listed; null when the manifest is missing or invalid.
  std::unique_ptr<CVLPlugin> ProbePackagePlugin(const char* path, int32_t expectedAppId);
  // The first package plug-in with this app id; null for ids below 1.
  CVLPlugin* FindLoadedPlugin(int32_t appId) const;
  const PtrArray& Plugins() const { return plugins_; }
  // True while a plug-in loads (its manifest, layouts and scripts run and its
  // windows start): what its scripts ask for then runs inside that load.
  bool LoadingPlugin() const { return loadingPlugins_ > 0; }
  // Creates the plug-in's data table: 1, or 0 when the name is empty or the
  // table exists already.
  int GetPluginDataTable(const char* folderName);
  // Destroys one window of a plug-in (the plug-in's Reset and destructor).
  void DestroyPluginWindow(UI::CVLWnd* window);

  // Saved tables: every "<name>.lua" of a folder (an engine path) is read
  // into the saved-tables table; every entry of it with an identifier name is
  // written back by the content's serialize_table.
  void LoadSavedTables(const char* folder);
  void SaveTables(const char* folder);

  // Asynchronous requests of scripts. The Start operations take the callback
  // and its parameter from slots of L (the calling script's stack), store the
  // entry {f, p} under a new id and hand the work over; false when nothing was
  // queued (no callback will run). onClientWorkers: the record goes to the
  // client's own HTTP workers instead of the scripts'.
  bool StartHttpRequest(lua_State* L, std::unique_ptr<HTTP::HttpRequest> request, int callbackIndex,
                        int paramIndex, bool onClientWorkers = false);
  bool StartImageJob(lua_State* L, std::unique_ptr<ImageJobList> list, int callbackIndex, int paramIndex);
  size_t PendingHttpCount() const { return pendingHttp_.size(); }
  size_t PendingImageCount() const { return pendingImages_.size(); }
  // The records and job lists waiting for delivery. Those a worker still
  // holds at destruction are let go, not freed: the worker may yet write them.
  const std::vector<std::unique_ptr<HTTP::HttpRequest>>& PendingHttpRequests() const { return pendingHttp_; }
  const std::vector<std::unique_ptr<ImageJobList>>& PendingImageLists() const { return pendingImages_; }
  // Ids given so far (the counters; the next id is one more, wrapping).
  uint32_t& HttpRequestCounter() { return httpCounter_; }
  uint32_t& ImageRequestCounter() { return imageCounter_; }
  // Stores the callback in slot callbackIndex of L under a new dialog id in
  // the "REQUEST" table and asks the window for the dialog; false when the
  // table is missing or the window did not take the request.
  bool RequestFileDialog(lua_State* L, uint32_t message, const char* typeWord, int callbackIndex);
  // Asks for the colour dialog (0x00BBGGRR as the window expects it).
  bool RequestSelectColor(uint32_t initialColor);
  // Dialog answers (game thread, from HandleInputMessage): path or list null
  // when cancelled.
  void AnswerFileDialog(uint32_t id, const char16_t* path);
  void AnswerOpenFiles(uint32_t id, const char16_t* list);
  void AnswerSelectColor(uint32_t colorRef, bool confirmed);
  // A click on a link of a rich view: the script's firewall decides whether a
  // plain link opens (http and https only) and which command a command link runs.
  void HandleLinkClick(const char* link, const char* extra, bool isCommand, int32_t group, int32_t x,
                       int32_t y);
  // Rich views hand their link clicks here, and their late layouts to the
  // queue the tick runs.
  void OnRichLink(UI::CVLWnd& view, const char* link, const char* extra, bool isCommand, int32_t group,
                  int32_t x, int32_t y) override;
  void QueueRichLayout(UI::CVLWnd& view) override;

  // Registers {name, function} pairs, up to the first null name or function,
  // as globals of the UI state.
  void RegisterFunctionTable(const luaL_Reg* functions);
  // Copies a global into the registry under the same name and clears it.
  void MoveGlobalToRegistry(const char* name);

  // Null until Init, or when the state could not be created.
  lua_State* ScriptState() const { return state_; }
  // The manager that owns a UI state, for script functions; null for others.
  static CVLPluginManager* FromState(lua_State* L);

  IMessageNotifier& Notifier() const { return *notifier_; }

  // Input flags. The frame loop gates the scene's mouse and keyboard by them.
  bool MouseInputOn() const { return mouseInputOn_; }
  bool KeyboardTargetPresent() const { return keyboardTargetPresent_; }
  bool UiHoldsMouse() const { return uiHoldsMouse_; }
  bool MouseMoveForwarding() const { return mouseMoveForwarding_; }
  // Whether the UI took the mouse in the frame whose messages the last Tick
  // closed: a button message of that frame landed on a window, or
  // a window still holds the press. A press and its release handled in one
  // frame count, though nothing holds the mouse after them.
  bool UiTookMouseThisFrame() const { return uiTookMouseInFrame_ || uiHoldsMouse_; }
  // Whether the mouse at this client point belongs to the UI: a window
  // holds the press, the capture window or a shown window lies under it,
  // or it is outside the root frame. The 3D scene leaves such a point alone.
  bool MouseOverUiAt(int32_t x, int32_t y) const;

  // Controls that render offscreen while registered (not owned): adding
  // moves a control to the end of its list; removing an absent one is no
  // error.
  void AddRenderToTexture(UI::CVLRenderToTexture* control);
  void RemoveRenderToTexture(UI::CVLRenderToTexture* control);
  void AddRenderToScene(UI::CVLRenderToScene* control);
  void RemoveRenderToScene(UI::CVLRenderToScene* control);
  const PtrArray& RenderToTextureControls() const { return renderToTextures_; }
  const PtrArray& RenderToSceneControls() const { return renderToScenes_; }
  // Rich views waiting for their content layout, each at most once; laid out
  // by the next Tick.
  void QueueRichViewLayout(UI::CVLRichView* view);
  void UnqueueRichViewLayout(UI::CVLRichView* view);
  const PtrArray& QueuedRichViews() const { return richViewQueue_; }

  // The size of the game window, which the root and style frames cover.
  // Set before Init and whenever the window changes size (game thread).
  void ResizeRoot(int32_t width, int32_t height);
  int32_t RootWidth() const { return rootWidth_; }
  int32_t RootHeight() const { return rootHeight_; }

  // Drawing, filled by the UI toolkit: the root frame and the active
  // tool-tip with its timing; the render-to-texture and render-to-scene
  // controls. RenderUI draws with the painter and prepares with the
  // resources set here (nothing is drawn without a painter).
  void RenderUI(float dt);
  // dt: the frame time the 3D controls animate by. Needs the device of the
  // UI resources; handlers run inside (a render-to-scene's notices) may stop
  // or free any control.
  void RenderOffscreenControls(float dt);
  void SetUiDrawing(UI::IUiPainter* painter, UI::IUiResources* resources);
  UI::IUiResources* UiResources() const { return uiResources_; }

  // The windows of the UI: their host (registry of live windows, deferred
  // destruction, shared mouse state), "UIParent" and the style frame (null
  // before Init).
  UI::CVLUiHost& UiHost() { return uiHost_; }
  UI::CVLFrame* RootFrame() const { return rootFrame_; }
  UI::CVLFrame* StyleFrame() const { return styleFrame_; }
  // The first style window (child of the style frame) of that name.
  UI::CVLWnd* FindControlByName(const char* name) const;
  // Gives a tool tip (the rich view a style sheet's "tooltip" element made)
  // the root frame as parent (without entering its list) and keeps it until
  // the UI is reset; false, keeping nothing, when a tool tip of that name
  // is kept already.
  bool AddFrame(UI::CVLWnd* tip);
  const PtrArray& ToolTips() const { return toolTips_; }
  // The tool tip shown now, with its display time (0: no automatic hiding).
  void ActivateToolTip(UI::CVLWnd* tip, float displayTime);
  void DeactivateToolTip();
  UI::CVLWnd* ActiveToolTip() const { return activeToolTip_; }

  // Control script objects (plugin_manager_objects.cpp). A published window
  // is the global named like it: a table whose field 0 is the window and
  // whose metatable is its class's. 1 when published, 0 when a global of
  // that name exists already (left as it is) or the window has no name.
  int PushControlObject(UI::CVLWnd* window);
  // Clears the window's global (only when it is this window's object) and
  // its handler and timer entries.
  void UnregisterControl(UI::CVLWnd* window);
  // The window in field 0 of the global table of that name, or null.
  UI::CVLWnd* GetControlByGlobalName(const char* name) const;
  // Creates or reuses the registry metatable: __index is itself, then the
  // common methods, then the class methods (which win on equal names).
  void CreateMetatable(const char* name, const luaL_Reg* classMethods);
  // Binds a handler's source to one event of a window. White space only
  // binds nothing; a source that does not run clears the event's flag and
  // raises "On_Script_Error" with an empty tag.
  void CompileControlHandler(UI::CVLWnd* window, int32_t event, const char* eventName, const char* source);
  // The timer set ("TICK"): 1 when the name was added / removed, else 0.
  int EnableTimer(const char* name);
  int DisableTimer(const char* name);
  // Calls the window's handler for the event with the event's arguments
  // ("oncheck" passes booleans); nothing unless the window is live and its
  // flag for the event is set.
  void FireControlEvent(UI::CVLWnd* window, int32_t event, const UI::WindowEventArgs& args);
  // "oncustom" with three texts, an integer and a number; a missing text is
  // passed empty, and without the second the first is passed empty too.
  void FireCustomEvent(UI::CVLWnd* window, const char* text1, const char* text2, const char* text3,
                       int32_t value, double number);

  // Window owner (UI::IWindowOwner). Events go to the hook while control
  // handlers are not bound here; dying windows leave every list.
  using WindowEventHook = std::function<void(UI::CVLWnd&, int32_t, const UI::WindowEventArgs&)>;
  void SetWindowEventHook(WindowEventHook hook) { windowEventHook_ = std::move(hook); }
  void OnWindowEvent(UI::CVLWnd& window, int32_t event, const UI::WindowEventArgs& args) override;
  void OnWindowDying(UI::CVLWnd& window) override;
  UI::CVLWnd* FindStyleWindow(const char* name) override { return FindControlByName(name); }
  void OnOffscreenRendering(UI::CVLWnd& window, bool on) override;

 private:
  bool SetUpScriptState();
  void ShowScriptError(const char* message);
  // The body of RaiseEventV, run protected; its one argument is the raise's
  // request record.
  static int RaiseEventBody(lua_State* L);
  void RaiseEventSlowly(lua_State* L, int table, int firstArgument, int argumentCount, ScriptEntry* budgets);
  // Calls the handler and arguments on top (popped); a failure is shown, and
  // a handler that ran out of its own budget is taken off the event. With
  // `budgets` (the outermost entry of a raise by native code) it gets a
  // budget of its own; without, it shares the caller's.
  void CallEventHandler(lua_State* L, int table, int key, int argumentCount, ScriptEntry* budgets);

  HRESULT ReadManifest(CVLPlugin& plugin);
  void RunManifestContent(CVLPlugin& plugin, const ManifestLine& line);
  HRESULT LoadPluginObject(std::unique_ptr<CVLPlugin> plugin, const char* folder);
  HRESULT MountPluginPackage(const char* path);
  void StartPlugin(CVLPlugin& plugin);
  void StartToolTipFrames();
  void DeletePlugins();

  // Places the UI toolkit fills once its frame class exists.
  void CreateRootFrames();
  void OpenRootFrames();
  void DestroyRootFrames();
  void ResetWindows();
  void ResetToolTipTiming();
  bool RootFrameHasKeyboardTarget() const;
  bool RootFrameHasCapture() const;
  void ForwardToRootFrame(const platform::ThreadMessage& message);
  // Forwards a button message and notes whether the UI took it.
  // True when the button landed on a window (one under it or holding the
  // mouse).
  bool ForwardMouseButton(const platform::ThreadMessage& message);
  // A window of the UI under the point or holding the mouse; the root frame
  // itself is none.
  bool WindowTakesMouseAt(int32_t x, int32_t y) const;
  void RunTimerHandlers(float dt);
  void CreateControlMetatables();
  // The handler lookup and protected call shared by the dispatchers;
  // pushArguments pushes the handler's arguments and returns their count.
  template <class PushArguments>
  void CallControlHandler(UI::CVLWnd* window, int32_t event, PushArguments& pushArguments);
  void ApplyScrollRequest();
  void RunRichViewLayouts();
  void DeliverHttpResults();
  void DeliverImageResults();
  void ReleasePendingRequests();
  void HandleDialogAnswer(const platform::ThreadMessage& message);
  void ClearLinkArgs();
  // Registry slot of a link command's argument table between two calls.
  static constexpr char kLinkArgsKey[] = "orv.link.args";

  lua_State* state_ = nullptr;
  bool initialized_ = false;
  // Registry reference of RaiseEventBody as a function, made on the first
  // raise, so raises make no closure.
  int raiseEventBodyRef_ = LUA_NOREF;
  uint32_t handlerRemovals_ = 0;
  // Declared before the frames and lists: it outlives every window.
  UI::CVLUiHost uiHost_{this};
  UI::CVLFrame* rootFrame_ = nullptr;   // "UIParent": drawn every frame, takes all UI input
  UI::CVLFrame* styleFrame_ = nullptr;  // hidden; its children are the style registry
  UI::IUiPainter* painter_ = nullptr;
  UI::IUiResources* uiResources_ = nullptr;
  WindowEventHook windowEventHook_;
  PtrArray toolTips_;
  PtrArray timerList_;
  UI::CVLWnd* activeToolTip_ = nullptr;
  float toolTipShownTime_ = 0.0f;
  float toolTipDisplayTime_ = 0.0f;

  RecordingNotifier headlessNotifier_{true};
  IMessageNotifier* notifier_ = &headlessNotifier_;
  ScriptFileReader fileReader_;
  PackageMounter packageMounter_;
  LayoutLoader layoutLoader_;

  PtrArray plugins_;            // owned CVLPlugin objects
  int32_t loadingPlugins_ = 0;  // loads in progress, one inside another

  IScriptClientServices defaultClient_;
  IScriptClientServices* client_ = &defaultClient_;
  // What the edit fields copy to and paste from: the client's clipboard.
  ClientServicesClipboard clipboard_{client_};
  std::string programFolder_;
  ScriptControlHooks controlHooks_;
  IScriptRequestServices defaultServices_;
  IScriptRequestServices* services_ = &defaultServices_;
  uint32_t httpCounter_ = 0;
  uint32_t imageCounter_ = 0;
  uint32_t dialogCounter_ = 0;
  std::vector<std::unique_ptr<HTTP::HttpRequest>> pendingHttp_;
  std::vector<std::unique_ptr<ImageJobList>> pendingImages_;

  PtrArray renderToTextures_;
  PtrArray renderToScenes_;
  PtrArray richViewQueue_;

  DeliveryCadence delivery_;
  int32_t rootWidth_ = 0;
  int32_t rootHeight_ = 0;
  bool mouseInputOn_ = false;
  bool keyboardTargetPresent_ = false;
  bool uiHoldsMouse_ = false;
  bool mouseMoveForwarding_ = true;
  // Button messages taken by the UI since the last Tick, and
  // what the last Tick found for its frame.
  bool uiTookMouseSinceTick_ = false;
  bool uiTookMouseInFrame_ = false;
};

// True for an http or https address without control characters: the only
// targets a plain link may open.
bool IsWebLink(const std::string& target);

}  // namespace VL3D
