// Saved script tables: written by the content's serialize_table, read back
// by running each file with its assignment made local and stored in the
// saved-tables table.
#include "engine/script/host/saved_tables.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/file/disk_file.h"
#include "engine/script/host/plugin_manager.h"
#include "engine/script/host/protected_call.h"
#include "engine/script/host/registry_names.h"
#include "engine/script/host/ui_script_state.h"
#include "platform/fs/path_resolver.h"

namespace VL3D {
namespace {

bool IsNameStart(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

bool IsNamePart(char c) {
  return IsNameStart(c) || (c >= '0' && c <= '9');
}

bool EndsWithLua(const std::string& name) {
  if (name.size() < 4) return false;
  std::string tail = name.substr(name.size() - 4);
  for (char& c : tail) c = platform::fs::FoldAscii(c);
  return tail == ".lua";
}

// The saved files of a folder, by name: (table name, real path).
std::vector<std::pair<std::string, std::string>> ListSavedFiles(const char* folder) {
  std::vector<std::pair<std::string, std::string>> files;
  std::string real;
  if (platform::fs::ResolveEnginePath(folder, platform::fs::ResolveFor::kRead, real) != 0) return files;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(real, error)) {
    std::string name = entry.path().filename().string();
    if (name.empty() || name[0] == '.' || !EndsWithLua(name) || name.size() <= 5) continue;
    if (!entry.is_regular_file(error)) continue;
    std::string table = name.substr(0, name.size() - 4);
    if (IsSavedTableName(table)) files.emplace_back(table, entry.path().string());
  }
  std::sort(files.begin(), files.end());
  return files;
}

// The file's bytes when it is smaller than the limit.
bool ReadSavedFile(const std::string& path, std::string& text) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return false;
  std::streamoff size = in.tellg();
  if (size < 0 || static_cast<uint64_t>(size) > kSavedTableMaxBytes) return false;
  text.resize(static_cast<size_t>(size));
  in.seekg(0);
  return static_cast<bool>(in.read(text.data(), size));
}

void SetGlobalFromRegistry(lua_State* L, const char* name, bool fromRegistry) {
  if (fromRegistry) {
    lua_getfield(L, LUA_REGISTRYINDEX, name);
  } else {
    lua_pushnil(L);
  }
  lua_setglobal(L, name);
}

}  // namespace

bool IsSavedTableName(std::string_view name) {
  if (name.size() < 2 || name.size() > kSavedTableMaxName || !IsNameStart(name[0])) return false;
  return std::all_of(name.begin(), name.end(), IsNamePart);
}

void CVLPluginManager::LoadSavedTables(const char* folder) {
  if (state_ == nullptr || folder == nullptr) return;
  auto expose = [](lua_State* L) { SetGlobalFromRegistry(L, ScriptRegistry::kSavedTables, true); };
  CallProtected(state_, expose);
  std::string chunk;
  for (const auto& [table, path] : ListSavedFiles(folder)) {
    std::string text;
    if (!ReadSavedFile(path, text)) continue;
    chunk = "local ";
    chunk += text;
    chunk += "\n" + std::string(ScriptRegistry::kSavedTables) + "[\"" + table + "\"]=" + table + "\n";
    auto run = [&chunk](lua_State* L) {
      if (LoadTextChunk(L, chunk.data(), chunk.size(), "=saved table") != 0) lua_error(L);
      lua_call(L, 0, 0);
    };
    CallProtected(state_, run);  // a file that does not load or run is skipped
  }
  auto hide = [](lua_State* L) { SetGlobalFromRegistry(L, ScriptRegistry::kSavedTables, false); };
  CallProtected(state_, hide);
}

void CVLPluginManager::SaveTables(const char* folder) {
  if (state_ == nullptr || folder == nullptr) return;
  std::vector<std::string> names;
  auto collect = [&names](lua_State* L) {
    for (const char* global : ScriptContent::kSerializeGlobals) SetGlobalFromRegistry(L, global, true);
    lua_getfield(L, LUA_REGISTRYINDEX, ScriptRegistry::kSavedTables);
    if (!lua_istable(L, -1)) return;
    lua_pushnil(L);
    while (lua_next(L, -2) != 0) {
      // lua_tolstring would turn a number key into a string under lua_next.
      if (lua_type(L, -2) == LUA_TSTRING && lua_istable(L, -1)) {
        size_t size = 0;
        const char* name = lua_tolstring(L, -2, &size);
        if (IsSavedTableName(std::string_view(name, size))) names.emplace_back(name, size);
      }
      lua_pop(L, 1);
    }
  };
  if (CallProtected(state_, collect) != 0) return;
  for (const std::string& name : names) {
    std::string text;
    auto serialize = [&name, &text](lua_State* L) {
      lua_getglobal(L, "serialize_table");
      if (!lua_isfunction(L, -1)) return;
      lua_pushlstring(L, name.data(), name.size());
      lua_getfield(L, LUA_REGISTRYINDEX, ScriptRegistry::kSavedTables);
      if (!lua_istable(L, -1)) return;
      lua_getfield(L, -1, name.c_str());
      lua_remove(L, -2);
      if (!lua_istable(L, -1)) return;
      lua_call(L, 2, 1);
      if (lua_type(L, -1) != LUA_TSTRING) return;
      size_t size = 0;
      const char* bytes = lua_tolstring(L, -1, &size);
      text.assign(bytes, size);
    };
    if (CallProtected(state_, serialize) != 0 || text.empty()) continue;
    // What the next start could not read is not written: the old file stays.
    if (text.size() > kSavedTableMaxBytes) continue;
    std::string path = std::string(folder) + "\\" + name + ".lua";
    WriteWholeFile(path, text.size(), text.data());
  }
}

}  // namespace VL3D
