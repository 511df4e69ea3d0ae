// ImageProcess: image jobs on the image worker, results to a callback.
#include <memory>
#include <string_view>

#include "engine/image/image_job.h"
#include "engine/script/bindings/args.h"
#include "engine/script/bindings/global_functions.h"
#include "engine/script/host/plugin_manager.h"

namespace VL3D {
namespace {

// The field of the job table on top of the stack, when it has the type.
std::optional<std::string_view> StringField(lua_State* L, const char* name) {
  lua_getfield(L, -1, name);
  std::optional<std::string_view> value;
  if (lua_type(L, -1) == LUA_TSTRING) {
    size_t size = 0;
    const char* text = lua_tolstring(L, -1, &size);
    value = std::string_view(text, size);  // the job table keeps the string alive
  }
  lua_pop(L, 1);
  return value;
}

void ReadNumberField(lua_State* L, const char* name, int32_t& out) {
  lua_getfield(L, -1, name);
  if (lua_type(L, -1) == LUA_TNUMBER) {
    if (auto value = WholeInt32(lua_tonumber(L, -1))) out = *value;
  }
  lua_pop(L, 1);
}

// Reads the job table on top of the stack under the name; false when it has
// no "file".
bool ReadJob(lua_State* L, std::string_view name, ImageJob& job) {
  auto file = StringField(L, "file");
  if (!file) return false;
  job.SetName(name);
  job.SetSourcePath(*file);
  if (auto text = StringField(L, "proc_type")) job.procType = ParseImageProcType(*text);
  if (auto text = StringField(L, "effect_type")) job.effect = ParseImageEffect(*text);
  if (auto text = StringField(L, "rotate")) job.rotation = ParseImageRotation(*text);
  if (auto text = StringField(L, "param")) job.SetParameter(*text);
  lua_getfield(L, -1, "fast");
  if (lua_type(L, -1) == LUA_TBOOLEAN) job.resample = lua_toboolean(L, -1) ? 0 : 1;
  lua_pop(L, 1);
  ReadNumberField(L, "quality", job.quality);
  ReadNumberField(L, "cropx", job.cropX);
  ReadNumberField(L, "cropy", job.cropY);
  ReadNumberField(L, "cropw", job.cropWidth);
  ReadNumberField(L, "croph", job.cropHeight);
  ReadNumberField(L, "resizew", job.resizeWidth);
  ReadNumberField(L, "resizeh", job.resizeHeight);
  return true;
}

}  // namespace

int ScriptImageProcess(lua_State* L) {
  ScriptArgs args(L);
  if (args.Count() < 3 || !args.IsTable(1) || !args.IsFunction(2)) return 0;
  auto list = std::make_unique<ImageJobList>();
  lua_pushnil(L);
  while (lua_next(L, 1) != 0) {
    if (lua_type(L, -2) == LUA_TSTRING && lua_istable(L, -1)) {
      size_t size = 0;
      const char* name = lua_tolstring(L, -2, &size);
      ImageJob job;
      if (ReadJob(L, std::string_view(name, size), job)) ImageJobListAdd(*list, job);
    }
    lua_pop(L, 1);
  }
  if (list->jobs.empty()) return 0;
  if (CVLPluginManager* manager = CVLPluginManager::FromState(L)) {
    manager->StartImageJob(L, std::move(list), 2, 3);
  }
  return 0;
}

}  // namespace VL3D
