// SimpleHttpGet, HttpGet, HttpPost and HttpPostMIME: HTTP requests whose
// results reach a callback (see the manager's request delivery).
#include <memory>
#include <string>

#include "engine/script/bindings/args.h"
#include "engine/script/bindings/global_functions.h"
#include "engine/script/host/plugin_manager.h"
#include "platform/fs/path_resolver.h"

namespace VL3D {
namespace {

using HTTP::HttpRequest;

// A file part may send only a file the user chose in a dialog during this
// run, or one under the program or temporary folder: what the path
// resolver reaches.
bool MayUpload(const char* path) {
  std::string real;
  return platform::fs::ResolveEnginePath(path, platform::fs::ResolveFor::kRead, real) == 0;
}

// Reads the fields table (slot 3) into the record; false when a file part
// names a file that may not be sent.
bool ReadFormParts(lua_State* L, HttpRequest& request, bool withFiles) {
  if (!lua_istable(L, 3)) return true;
  lua_pushnil(L);
  while (lua_next(L, 3) != 0) {
    // Only string keys: lua_tostring on a number key would break lua_next.
    if (lua_type(L, -2) == LUA_TSTRING) {
      const char* name = lua_tostring(L, -2);
      if (lua_type(L, -1) == LUA_TSTRING) {
        HTTP::HttpFormPartsAddField(request.formParts, name, lua_tostring(L, -1));
      } else if (withFiles && lua_istable(L, -1)) {
        lua_rawgeti(L, -1, 1);
        if (lua_type(L, -1) == LUA_TSTRING) {
          const char* path = lua_tostring(L, -1);
          if (!MayUpload(path)) {
            lua_pop(L, 3);
            return false;
          }
          HTTP::HttpFormPartsAddFile(request.formParts, name, path);
        }
        lua_pop(L, 1);
      }
    }
    lua_pop(L, 1);
  }
  return true;
}

int Start(lua_State* L, std::unique_ptr<HttpRequest> request, int callbackIndex) {
  if (CVLPluginManager* manager = CVLPluginManager::FromState(L)) {
    manager->StartHttpRequest(L, std::move(request), callbackIndex, callbackIndex + 1);
  }
  return 0;
}

int Post(lua_State* L, bool multipart) {
  ScriptArgs args(L);
  const char* host = args.CString(1);
  const char* path = args.CString(2);
  if (args.Count() < 5 || host == nullptr || path == nullptr || !args.IsFunction(4)) return 0;
  auto request = std::make_unique<HttpRequest>();
  request->kind = multipart ? HTTP::kHttpMultipartPost : HTTP::kHttpFormPost;
  HTTP::HttpRequestSetHost(*request, host);
  HTTP::HttpRequestSetUrl(*request, path);
  if (!ReadFormParts(L, *request, multipart)) return 0;
  return Start(L, std::move(request), 4);
}

}  // namespace

int ScriptSimpleHttpGet(lua_State* L) {
  ScriptArgs args(L);
  const char* url = args.CString(1);
  if (args.Count() < 3 || url == nullptr || !args.IsFunction(2)) return 0;
  auto request = std::make_unique<HttpRequest>();
  request->kind = HTTP::kHttpGetUrl;
  HTTP::HttpRequestSetUrl(*request, url);
  return Start(L, std::move(request), 2);
}

int ScriptHttpGet(lua_State* L) {
  ScriptArgs args(L);
  const char* host = args.CString(1);
  const char* path = args.CString(2);
  if (args.Count() < 4 || host == nullptr || path == nullptr || !args.IsFunction(3)) return 0;
  auto request = std::make_unique<HttpRequest>();
  request->kind = HTTP::kHttpGetHostPath;
  HTTP::HttpRequestSetHost(*request, host);
  HTTP::HttpRequestSetUrl(*request, path);
  return Start(L, std::move(request), 3);
}

int ScriptHttpPost(lua_State* L) {
  return Post(L, false);
}

int ScriptHttpPostMIME(lua_State* L) {
  return Post(L, true);
}

}  // namespace VL3D
