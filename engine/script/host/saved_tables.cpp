// Saved script tables: written by the content's serialize_table, read back
// by running each file with its assignment made local and stored in the
// saved-tables table.
#include "engine/script/host/saved_tables.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/file/disk_file.h"
#include "engine/script/host/plugin_manager.h"
#include "engine/script/host/protected_call.h"
#include "engine/script/host/registry_names.h"
#include "engine/script/host/saved_table_size.h"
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

// The chunk that reads a saved file back: its assignment made local, then
// the table stored in the saved-tables table.
std::string SavedTableChunk(const std::string& table, std::string_view text) {
  std::string chunk = "local ";
  chunk += text;
  chunk += "\n" + std::string(ScriptRegistry::kSavedTables) + "[\"" + table + "\"]=" + table + "\n";
  return chunk;
}

// Pushes the chunk as a function, or raises its load error.
void CompileSavedTableChunk(lua_State* L, const std::string& chunk) {
  if (LoadTextChunk(L, chunk.data(), chunk.size(), "=saved table") != 0) lua_error(L);
}

void SetGlobalFromRegistry(lua_State* L, const char* name, bool fromRegistry) {
  if (fromRegistry) {
    lua_getfield(L, LUA_REGISTRYINDEX, name);
  } else {
    lua_pushnil(L);
  }
  lua_setglobal(L, name);
}

// Longest text of a name, path or script error shown in a log line.
constexpr size_t kLoggedTextMax = 200;

// Printable ASCII as it is, other bytes as \xHH, cut to kLoggedTextMax.
std::string PrintableText(std::string_view text) {
  std::string out;
  for (char c : text.substr(0, kLoggedTextMax)) {
    if (c >= 0x20 && c < 0x7f) {
      out += c;
    } else {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", static_cast<unsigned char>(c));
      out += escaped;
    }
  }
  if (text.size() > kLoggedTextMax) out += "...";
  return out;
}

// The one line for a saved table that is not written, and why.
void ReportNotWritten(const std::string& table, const std::string& why) {
  std::fprintf(stderr, "saved table %s not written: %s\n", table.c_str(), why.c_str());
}

// With a saved table's key and value on top of the stack: keeps its name
// when it can name a file, else reports it.
void CollectSavedName(lua_State* L, std::vector<std::string>& names) {
  // lua_tolstring would turn a number key into a string under lua_next.
  if (lua_type(L, -2) != LUA_TSTRING) {
    char key[40];
    if (lua_type(L, -2) == LUA_TNUMBER) {
      std::snprintf(key, sizeof key, "[" LUA_NUMBER_FMT "]", lua_tonumber(L, -2));
    } else {
      std::snprintf(key, sizeof key, "[%s]", luaL_typename(L, -2));
    }
    ReportNotWritten(key, "its key is not a name");
    return;
  }
  size_t size = 0;
  const char* bytes = lua_tolstring(L, -2, &size);
  std::string_view name(bytes, size);
  if (IsSavedTableName(name)) {
    names.emplace_back(name);
  } else {
    ReportNotWritten(
        "\"" + PrintableText(name) + "\"",
        "its name is not an identifier of 2 to " + std::to_string(kSavedTableMaxName) + " characters");
  }
}

// Empty when the next start reads the text back, else why not: it is
// compiled as it will be then (not run). The text is a constructor, and Lua
// bounds a chunk's nesting and its number of constants.
std::string WhyNotReadBack(lua_State* state, const std::string& name, const std::string& text) {
  const std::string chunk = SavedTableChunk(name, text);
  auto compile = [&chunk](lua_State* L) { CompileSavedTableChunk(L, chunk); };
  std::string error;
  if (CallProtected(state, compile, &error) == 0) return "";
  return "the next start could not read its text: " + PrintableText(error);
}

// Why a saved table of this size cannot be read back.
std::string TooLargeToRead(const SavedTextEstimate& least) {
  std::string why =
      least.shared ? "with its shared sub-tables written out at each reference, its text" : "its text";
  return why + " would be more than the " + std::to_string(kSavedTableMaxBytes) + " bytes read back";
}

// The text serialize_table makes of a saved table, or why there is none.
std::string SerializeSavedTable(lua_State* state, const std::string& name, std::string& text) {
  std::string why;
  auto serialize = [&name, &text, &why](lua_State* L) {
    lua_getglobal(L, "serialize_table");
    if (!lua_isfunction(L, -1)) {
      why = "there is no serialize_table function";
      return;
    }
    lua_pushlstring(L, name.data(), name.size());
    lua_getfield(L, LUA_REGISTRYINDEX, ScriptRegistry::kSavedTables);
    if (lua_istable(L, -1)) lua_getfield(L, -1, name.c_str());
    if (!lua_istable(L, -1)) {
      why = "it is no longer a saved table";
      return;
    }
    lua_remove(L, -2);
    // Measured first: the writer would spend its whole budget on a table that
    // shares its sub-tables level after level before it failed.
    if (SavedTextEstimate least = EstimateSavedText(L, -1, kSavedTableMaxBytes);
        least.bytes > kSavedTableMaxBytes) {
      why = TooLargeToRead(least);
      return;
    }
    lua_call(L, 2, 1);
    size_t size = 0;
    const char* bytes = lua_type(L, -1) == LUA_TSTRING ? lua_tolstring(L, -1, &size) : nullptr;
    if (size == 0) {
      why = "serialize_table gave no text";
      return;
    }
    text.assign(bytes, size);
  };
  std::string error;
  if (CallProtected(state, serialize, &error) != 0) why = "serialize_table failed: " + PrintableText(error);
  return why;
}

// Writes one saved table to "<folder>\<name>.lua"; empty, or why not.
std::string SaveTable(lua_State* state, const char* folder, const std::string& name) {
  std::string text;
  if (std::string why = SerializeSavedTable(state, name, text); !why.empty()) return why;
  // What the next start could not read is not written: the old file stays.
  if (text.size() > kSavedTableMaxBytes) {
    return "its text of " + std::to_string(text.size()) + " bytes is more than the " +
           std::to_string(kSavedTableMaxBytes) + " bytes read back";
  }
  if (std::string why = WhyNotReadBack(state, name, text); !why.empty()) return why;
  const std::string path = std::string(folder) + "\\" + name + ".lua";
  if (HRESULT rc = WriteWholeFile(path, text.size(), text.data()); rc != 0) {
    return "cannot write " + PrintableText(path) + " (error " + std::to_string(rc) + ")";
  }
  return "";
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
    chunk = SavedTableChunk(table, text);
    auto run = [&chunk](lua_State* L) {
      CompileSavedTableChunk(L, chunk);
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
      if (lua_istable(L, -1)) CollectSavedName(L, names);
      lua_pop(L, 1);
    }
  };
  std::string error;
  if (CallProtected(state_, collect, &error) != 0) {
    std::fprintf(stderr, "saved tables not written: %s\n", PrintableText(error).c_str());
    return;
  }
  for (const std::string& name : names) {
    if (std::string why = SaveTable(state_, folder, name); !why.empty()) ReportNotWritten(name, why);
  }
}

}  // namespace VL3D
