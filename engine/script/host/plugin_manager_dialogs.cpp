// File and colour dialogs asked for by scripts, their answers, and link
// clicks through the script's firewall.
#include <string>
#include <vector>

#include "engine/core/code_page.h"
#include "engine/frame/thread_messages.h"
#include "engine/script/host/event_key.h"
#include "engine/script/host/plugin_manager.h"
#include "engine/script/host/protected_call.h"
#include "engine/script/host/registry_names.h"

namespace VL3D {
namespace {

// Paths of answers in the ANSI code page, at most 259 characters.
constexpr int kAnswerPathSize = 260;
// The longest multi-file answer the window layer makes, in UTF-16 units.
constexpr size_t kFilesAnswerUnits = 26000;

// Converts through a 260-byte stack buffer, so the string ends at the buffer's first zero byte and
// every answer path or list item is bounded by kAnswerPathSize.
std::string ToAnsi(const char16_t* text) {
  char buffer[kAnswerPathSize];
  WideToAnsi(text, buffer, kAnswerPathSize);
  return buffer;
}

// Pushes the "REQUEST" event table; false (nothing pushed) when missing.
bool PushRequestTable(lua_State* L) {
  // On false the stack is as it was; on true the caller must pop the table left on top.
  EventKey key;
  MakeEventKey(ScriptEvents::kRequest, key);
  lua_getfield(L, LUA_REGISTRYINDEX, key.text);
  if (lua_istable(L, -1)) return true;
  lua_pop(L, 1);
  return false;
}

// Takes the dialog callback stored under id and pushes it; false when none.
bool TakeDialogCallback(lua_State* L, uint32_t id) {
  // The value under id is pushed, its entry set to nil so a callback runs at most once, and the
  // table removed, leaving only the callback on top.
  if (!PushRequestTable(L)) return false;
  lua_pushnumber(L, id);
  lua_rawget(L, -2);
  lua_pushnumber(L, id);
  lua_pushnil(L);
  lua_rawset(L, -4);
  lua_remove(L, -2);
  if (lua_isfunction(L, -1)) return true;
  lua_pop(L, 1);
  return false;
}

// The strings of a "folder\0name\0...\0\0" answer, bounded by its buffer.
std::vector<std::string> SplitFileList(const char16_t* list) {
  // Example: folder, a.txt and b.txt, each ended by a zero, then one more zero, give those three
  // strings; the empty string ends the walk.
  std::vector<std::string> items;
  size_t at = 0;
  while (at < kFilesAnswerUnits && list[at] != 0) {
    size_t end = at;
    while (end < kFilesAnswerUnits && list[end] != 0) ++end;
    // A string that reaches the end of the buffer without its zero is dropped, and the walk stops.
    if (end >= kFilesAnswerUnits) break;
    items.push_back(ToAnsi(list + at));
    at = end + 1;
  }
  return items;
}

bool StartsWithNoCase(const std::string& text, const char* prefix) {
  size_t i = 0;
  for (; prefix[i] != '\0'; ++i) {
    if (i >= text.size()) return false;
    char c = text[i];
    // Only the text is folded to lower case, so every prefix passed in must be lower case.
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    if (c != prefix[i]) return false;
  }
  return true;
}

}  // namespace

bool IsWebLink(const std::string& target) {
  if (!StartsWithNoCase(target, "http://") && !StartsWithNoCase(target, "https://")) return false;
  for (char c : target) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return false;
  }
  return true;
}

// The callback is stored under a fresh id before the window is asked, so the answer can find it;
// callbackIndex must be absolute, since two values sit above it when it is read. Without a request
// table nothing is posted.
bool CVLPluginManager::RequestFileDialog(lua_State* L, uint32_t message, const char* typeWord,
                                         int callbackIndex) {
  if (!PushRequestTable(L)) return false;
  uint32_t id = dialogCounter_++;
  lua_pushnumber(L, id);
  lua_pushvalue(L, callbackIndex);
  lua_rawset(L, -3);
  lua_pop(L, 1);
  if (services_->PostFileDialog(message, id, typeWord)) return true;
  // A request the window never takes is never answered: say so now.
  if (PushRequestTable(L)) {
    lua_pushnumber(L, id);
    lua_pushnil(L);
    lua_rawset(L, -3);
    lua_pop(L, 1);
  }
  return false;
}

// File answers carry the id in wParam and a UTF-16 buffer in lParam, released once the callback
// has run; the colour answer carries the colour in wParam and confirmation as a nonzero lParam.
// Other messages release nothing.
void CVLPluginManager::HandleDialogAnswer(const platform::ThreadMessage& message) {
  auto id = static_cast<uint32_t>(message.wParam);
  auto* answer = reinterpret_cast<const char16_t*>(message.lParam);
  switch (message.message) {
    case Game::WMU_OPEN_FILE:
    case Game::WMU_SAVE_FILE:
      AnswerFileDialog(id, answer);
      break;
    case Game::WMU_OPEN_FILES:
      AnswerOpenFiles(id, answer);
      break;
    case Game::WMU_SELECT_COLOR:
      AnswerSelectColor(static_cast<uint32_t>(message.wParam), message.lParam != 0);
      return;  // no buffer
    default:
      return;
  }
  if (message.lParam != 0) services_->ReleaseDialogAnswer(message.lParam);
}

void CVLPluginManager::AnswerFileDialog(uint32_t id, const char16_t* path) {
  if (state_ == nullptr) return;
  // A null answer reaches the callback as an empty string.
  std::string text = path != nullptr ? ToAnsi(path) : std::string();
  auto body = [id, &text](lua_State* L) {
    if (!TakeDialogCallback(L, id)) return;
    lua_pushlstring(L, text.data(), text.size());
    lua_call(L, 1, 0);
  };
  CallProtected(state_, body);  // the callback's errors are dropped
}

void CVLPluginManager::AnswerOpenFiles(uint32_t id, const char16_t* list) {
  if (state_ == nullptr) return;
  std::vector<std::string> items = list != nullptr ? SplitFileList(list) : std::vector<std::string>();
  std::string folder;
  std::vector<std::string> names;
  if (items.size() == 1) {
    size_t slash = items[0].rfind('\\');
    folder = slash == std::string::npos ? std::string() : items[0].substr(0, slash + 1);
    names.push_back(slash == std::string::npos ? items[0] : items[0].substr(slash + 1));
  } else if (items.size() > 1) {
    folder = items[0];
    if (folder.back() != '\\') folder += '\\';
    names.assign(items.begin() + 1, items.end());
  }
  auto body = [id, &folder, &names, &items](lua_State* L) {
    if (!TakeDialogCallback(L, id)) return;
    lua_pushlstring(L, folder.data(), folder.size());
    // With no items the callback gets an empty folder and nil instead of a names table.
    if (items.empty()) {
      lua_pushnil(L);
    } else {
      lua_createtable(L, static_cast<int>(names.size()), 0);
      for (size_t i = 0; i < names.size(); ++i) {
        lua_pushlstring(L, names[i].data(), names[i].size());
        lua_rawseti(L, -2, static_cast<int>(i + 1));
      }
    }
    lua_call(L, 2, 0);
  };
  CallProtected(state_, body);
}

// No callback is stored per request: the answer goes to the one function under
// kSelectColorCallback, which stays registered.
bool CVLPluginManager::RequestSelectColor(uint32_t initialColor) {
  return services_->PostColorDialog(initialColor);
}

void CVLPluginManager::AnswerSelectColor(uint32_t colorRef, bool confirmed) {
  if (state_ == nullptr) return;
  // 0x00BBGGRR from the dialog; scripts use 0xRRGGBB.
  uint32_t rgb = ((colorRef & 0xFF) << 16) | (colorRef & 0xFF00) | ((colorRef >> 16) & 0xFF);
  auto body = [rgb, confirmed](lua_State* L) {
    lua_getfield(L, LUA_REGISTRYINDEX, ScriptRegistry::kSelectColorCallback);
    if (!lua_isfunction(L, -1)) return;
    lua_pushboolean(L, confirmed);
    lua_pushnumber(L, rgb);
    lua_call(L, 2, 0);
  };
  CallProtected(state_, body);
}

// The firewall gets isCommand, link, extra or nil, and group, and returns allowed, target and
// args; only a boolean true allows, and a target that is neither string nor number denies. Plain
// links open only when IsWebLink holds; commands need a group of zero or more and a table of args.
void CVLPluginManager::HandleLinkClick(const char* link, const char* extra, bool isCommand, int32_t group,
                                       int32_t x, int32_t y) {
  if (state_ == nullptr || link == nullptr) return;
  bool allowed = false;
  std::string target;
  bool argsIsTable = false;
  // The firewall decides; its errors end the click silently. Its arguments
  // table stays on the stack of the second call through the registry.
  auto ask = [&](lua_State* L) {
    lua_getfield(L, LUA_REGISTRYINDEX, ScriptRegistry::kLinkFirewall);
    if (!lua_isfunction(L, -1)) return;
    lua_pushboolean(L, isCommand);
    lua_pushstring(L, link);
    if (extra != nullptr) {
      lua_pushstring(L, extra);
    } else {
      lua_pushnil(L);
    }
    lua_pushinteger(L, group);
    lua_call(L, 4, 3);
    allowed = lua_type(L, -3) == LUA_TBOOLEAN && lua_toboolean(L, -3);
    if (lua_type(L, -2) == LUA_TSTRING || lua_type(L, -2) == LUA_TNUMBER) {
      size_t size = 0;
      const char* text = lua_tolstring(L, -2, &size);
      target.assign(text, size);
    } else {
      allowed = false;
    }
    argsIsTable = lua_istable(L, -1);
    lua_pushvalue(L, -1);
    lua_setfield(L, LUA_REGISTRYINDEX, kLinkArgsKey);
  };
  // A missing firewall leaves allowed false, so the click ends here.
  if (CallProtected(state_, ask) != 0 || !allowed) {
    ClearLinkArgs();
    return;
  }
  if (!isCommand) {
    ClearLinkArgs();
    if (IsWebLink(target)) services_->OpenLink(target);
    return;
  }
  if (group < 0 || !argsIsTable) {
    ClearLinkArgs();
    return;
  }
  std::string error;
  // kLinkCommands[group][target] is called with args, x and y; a missing table or function at any
  // level ends the run with no error.
  auto run = [&](lua_State* L) {
    lua_getfield(L, LUA_REGISTRYINDEX, ScriptRegistry::kLinkCommands);
    if (!lua_istable(L, -1)) return;
    lua_rawgeti(L, -1, group);
    if (!lua_istable(L, -1)) return;
    lua_getfield(L, -1, target.c_str());
    if (!lua_isfunction(L, -1)) return;
    lua_getfield(L, LUA_REGISTRYINDEX, kLinkArgsKey);
    lua_pushinteger(L, x);
    lua_pushinteger(L, y);
    lua_call(L, 3, 0);
  };
  int status = CallProtected(state_, run, &error);
  // Every path after the firewall call clears the stored args, so the registry does not keep the
  // table.
  ClearLinkArgs();
  if (status != 0) ReportScriptError(ScriptEvents::kTagLinkFirewall, error.c_str());
}

// There is no null check of state_ here; HandleLinkClick checks it before any call.
void CVLPluginManager::ClearLinkArgs() {
  auto body = [](lua_State* L) {
    lua_pushnil(L);
    lua_setfield(L, LUA_REGISTRYINDEX, kLinkArgsKey);
  };
  CallProtected(state_, body);
}

}  // namespace VL3D
