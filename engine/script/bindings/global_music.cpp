// PlayMusic, PlaySound, PauseMusic, StopMusic, SetMusicLoopMode and
// SetMusicVolume: the audio player through the client's services. Each
// answers true when the operation was done.
#include "engine/script/bindings/args.h"
#include "engine/script/bindings/binding.h"
#include "engine/script/bindings/global_functions.h"
#include "engine/script/host/plugin_manager.h"

namespace VL3D {
namespace {

// Gives null when no manager is attached to the state, and every music function then returns
// nothing.
IScriptClientServices* Client(lua_State* L) {
  CVLPluginManager* manager = CVLPluginManager::FromState(L);
  return manager != nullptr ? &manager->Client() : nullptr;
}

}  // namespace

int ScriptPlayMusic(lua_State* L) {
  ScriptArgs args(L);
  const char* file = args.CString(1);
  IScriptClientServices* client = Client(L);
  if (file == nullptr || client == nullptr) return 0;
  // A bad argument or a missing client returns nothing, not false; a boolean comes back only when
  // the client was asked.
  return ReturnBoolean(L, client->PlayMusic(file));
}

int ScriptPlaySound(lua_State* L) {
  ScriptArgs args(L);
  const char* file = args.CString(1);
  IScriptClientServices* client = Client(L);
  if (file == nullptr || client == nullptr) return 0;
  return ReturnBoolean(L, client->PlaySound(file));
}

int ScriptPauseMusic(lua_State* L) {
  ScriptArgs args(L);
  // The argument must be a boolean: true asks a paused stream to resume, false a playing one to
  // pause.
  auto resume = args.Boolean(1);
  IScriptClientServices* client = Client(L);
  if (!resume || client == nullptr) return 0;
  return ReturnBoolean(L, client->PauseMusic(*resume));
}

int ScriptStopMusic(lua_State* L) {
  IScriptClientServices* client = Client(L);
  // Takes no arguments, so only a missing client makes it return nothing.
  if (client == nullptr) return 0;
  return ReturnBoolean(L, client->StopMusic());
}

int ScriptSetMusicLoopMode(lua_State* L) {
  ScriptArgs args(L);
  auto loop = args.Boolean(1);
  IScriptClientServices* client = Client(L);
  if (!loop || client == nullptr) return 0;
  return ReturnBoolean(L, client->SetMusicLoopMode(*loop));
}

int ScriptSetMusicVolume(lua_State* L) {
  ScriptArgs args(L);
  auto volume = args.Number(1);
  IScriptClientServices* client = Client(L);
  if (!volume || client == nullptr) return 0;
  // The Lua number is narrowed to float, and its range is not checked here.
  return ReturnBoolean(L, client->SetMusicVolume(static_cast<float>(*volume)));
}

}  // namespace VL3D
