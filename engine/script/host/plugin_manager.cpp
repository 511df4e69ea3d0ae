// Construction, start-up, the per-frame step, reset and the registries.
#include "engine/script/host/plugin_manager.h"

#include <cstdio>

#include "engine/image/image_job.h"
#include "engine/script/bindings/global_functions.h"
#include "engine/script/host/control_creation.h"
#include "engine/script/host/event_functions.h"
#include "engine/script/host/event_key.h"
#include "engine/script/host/plugin.h"
#include "engine/script/host/protected_call.h"
#include "engine/script/host/registry_names.h"
#include "engine/script/host/ui_script_state.h"

namespace VL3D {
namespace {

// The registry slot (keyed by this object's address) holding the manager.
const char kManagerKey = 0;

// Event tables SetUpScriptState creates in every new state.
constexpr const char* kHostEvents[] = {ScriptEvents::kTick, ScriptEvents::kRequest,
                                       ScriptEvents::kMusicUpdate, ScriptEvents::kScriptError};

// Emptied at setup. ResetUI re-empties only the HTTP callbacks among them, together with the tick
// table.
constexpr const char* kRegistryTables[] = {
    ScriptRegistry::kControlHandlers, ScriptRegistry::kHttpCallbacks, ScriptRegistry::kImageCallbacks,
    ScriptRegistry::kPluginData,      ScriptRegistry::kSavedTables,   ScriptRegistry::kLinkCommands,
};

void SetEmptyRegistryTable(lua_State* L, const char* name) {
  lua_newtable(L);
  lua_setfield(L, LUA_REGISTRYINDEX, name);
}

}  // namespace

CVLPluginManager::CVLPluginManager() {
  PtrArrayInit(renderToTextures_);
  PtrArrayInit(renderToScenes_);
  PtrArrayInit(richViewQueue_);
  PtrArrayInit(plugins_);
  PtrArrayInit(toolTips_);
  PtrArrayInit(timerList_);
  // The UI's own control hooks stay in place until SetControlHooks replaces them.
  controlHooks_ = MakeControlHooks(*this);
  uiHost_.SetClipboard(&clipboard_);
}

CVLPluginManager::~CVLPluginManager() {
  // Teardown order: the UI and pending requests go first, then the root frames. The scope's end
  // frees windows whose destruction was deferred, and the state is closed last.
  ResetUI();
  ReleasePendingRequests();
  DestroyRootFrames();
  // Windows still dying are freed now, while the lists they leave exist.
  { UI::CVLUiHost::DispatchScope scope(&uiHost_); }
  uiHost_.SetOwner(nullptr);
  CloseUiScriptState(state_);
}

void CVLPluginManager::SetMessageNotifier(IMessageNotifier* notifier) {
  notifier_ = notifier != nullptr ? notifier : &headlessNotifier_;
}

void CVLPluginManager::SetScriptFileReader(ScriptFileReader reader) {
  fileReader_ = std::move(reader);
}

CVLPluginManager* CVLPluginManager::FromState(lua_State* L) {
  // The key is the address of kManagerKey as light userdata, which no script string can name. A
  // state without that slot yields null.
  lua_pushlightuserdata(L, const_cast<char*>(&kManagerKey));
  lua_rawget(L, LUA_REGISTRYINDEX);
  auto* manager = static_cast<CVLPluginManager*>(lua_touserdata(L, -1));
  lua_pop(L, 1);
  return manager;
}

HRESULT CVLPluginManager::Init() {
  if (initialized_) return E_UNEXPECTED;
  initialized_ = true;

  CreateRootFrames();
  delivery_.Reset();
  // Mouse-move forwarding keeps its value: clearing it here would hide every
  // mouse move from the UI until the first right-button release.
  mouseInputOn_ = true;
  keyboardTargetPresent_ = true;
  uiHoldsMouse_ = false;

  // A state that could not be created stays null, and Init still returns S_OK.
  state_ = NewUiScriptState();
  if (state_ != nullptr && !SetUpScriptState()) {
    std::fprintf(stderr, "UI script state could not be set up; the UI runs without scripts\n");
    // A state that fails setup is closed, so the UI runs with no scripts rather than a partly
    // registered state.
    CloseUiScriptState(state_);
    state_ = nullptr;
  }
  if (state_ != nullptr) {
    // serialize.lua must run first, because the move takes the globals it defines and leaves only
    // their registry copies.
    RunScriptFile(ScriptContent::kSerializeScript, true);
    for (const char* name : ScriptContent::kSerializeGlobals) MoveGlobalToRegistry(name);
  }

  ResetToolTipTiming();
  OpenRootFrames();
  return S_OK;
}

bool CVLPluginManager::SetUpScriptState() {
  auto body = [this](lua_State* L) {
    // The manager is stored before any function is registered, so every registered function can
    // reach it through FromState.
    lua_pushlightuserdata(L, const_cast<char*>(&kManagerKey));
    lua_pushlightuserdata(L, this);
    lua_rawset(L, LUA_REGISTRYINDEX);
  };
  if (CallProtected(state_, body) != 0) return false;
  for (const char* name : kHostEvents) CreateEventTable(name);
  RegisterFunctionTable(kScriptAndClientFunctions);
  RegisterFunctionTable(kUiAndHttpFunctions);
  RegisterFunctionTable(kEventAndDialogFunctions);
  CreateControlMetatables();
  auto tables = [](lua_State* L) {
    for (const char* name : kRegistryTables) SetEmptyRegistryTable(L, name);
  };
  return CallProtected(state_, tables) == 0;
}

void CVLPluginManager::Tick(float dt) {
  // The messages of this frame were drained before the step.
  uiTookMouseInFrame_ = uiTookMouseSinceTick_;
  uiTookMouseSinceTick_ = false;
  if (state_ != nullptr) {
    int top = lua_gettop(state_);
    RunTimerHandlers(dt);
    // Restoring the top keeps values left by timer handlers from piling up across frames.
    lua_settop(state_, top);
  }
  keyboardTargetPresent_ = RootFrameHasKeyboardTarget();
  // Finished requests wait in the pending lists until a frame the cadence picks.
  if (delivery_.Advance(dt)) {
    DeliverHttpResults();
    DeliverImageResults();
  }
  ApplyScrollRequest();
  // Runs last in the step, so views queued by the timer handlers and deliveries above are laid out
  // in this same Tick.
  RunRichViewLayouts();
}

void CVLPluginManager::ResetUI() {
  ResetWindows();
  DeletePlugins();
  if (state_ == nullptr) return;
  // Pending HTTP callbacks are forgotten with the UI that asked for them.
  auto body = [](lua_State* L) {
    EventKey timers;
    // The timer set is the tick event's table, found by its event key. Replacing it with an empty
    // table stops every timer.
    MakeEventKey(ScriptEvents::kTick, timers);
    SetEmptyRegistryTable(L, timers.text);
    SetEmptyRegistryTable(L, ScriptRegistry::kHttpCallbacks);
  };
  std::string error;
  // A failure here is shown in a message box, not raised as a script event.
  if (CallProtected(state_, body, &error) != 0) ShowScriptError(error.c_str());
}

void CVLPluginManager::Shutdown() {
  ResetUI();
}

void CVLPluginManager::RegisterFunctionTable(const luaL_Reg* functions) {
  if (state_ == nullptr || functions == nullptr) return;
  auto body = [functions](lua_State* L) {
    // Stops at the first entry whose name or function is null, so a table needs a {nullptr,
    // nullptr} end.
    for (const luaL_Reg* entry = functions; entry->name != nullptr && entry->func != nullptr; ++entry) {
      lua_register(L, entry->name, entry->func);
    }
  };
  CallProtected(state_, body);
}

void CVLPluginManager::MoveGlobalToRegistry(const char* name) {
  if (state_ == nullptr || name == nullptr) return;
  auto body = [name](lua_State* L) {
    // Example: for "x", registry["x"] takes the value of x and the global x becomes nil. A missing
    // global stores nil.
    lua_getglobal(L, name);
    lua_setfield(L, LUA_REGISTRYINDEX, name);
    lua_pushnil(L);
    lua_setglobal(L, name);
  };
  CallProtected(state_, body);
}

void CVLPluginManager::ShowScriptError(const char* message) {
  // Script errors are shown with an empty title.
  notifier_->ShowMessage("", message);
}

}  // namespace VL3D
