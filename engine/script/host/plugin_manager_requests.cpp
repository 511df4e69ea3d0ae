// HTTP requests and image jobs started by scripts, and the delivery of their
// results to the callbacks kept by request id.
//
// A record joins the pending list and its callback entry is stored before it
// is handed to a worker, so nothing can fail between the hand-over and the
// bookkeeping. Delivery looks entries up natively (a missing entry, after
// ResetUI say, is no error), removes each entry before its callback runs,
// and works on a detached list, so callbacks may start new requests.
#include <string>
#include <utility>

#include "engine/core/texts.h"
#include "engine/image/image_job.h"
#include "engine/script/host/plugin_manager.h"
#include "engine/script/host/protected_call.h"
#include "engine/script/host/registry_names.h"
#include "engine/script/host/request_ids.h"
#include "engine/script/host/table_literal.h"

namespace VL3D {
namespace {

constexpr char kUnknownError[] = "unknown error!";

// Stores {f = callback, p = parameter} under id in the registry table; false
// (nothing stored) when the table is missing.
bool StoreCallbackEntry(lua_State* L, const char* tableName, uint32_t id, int callbackIndex, int paramIndex) {
  lua_getfield(L, LUA_REGISTRYINDEX, tableName);
  if (!lua_istable(L, -1)) {
    lua_pop(L, 1);
    return false;
  }
  lua_newtable(L);
  lua_pushvalue(L, callbackIndex);
  lua_setfield(L, -2, "f");
  lua_pushvalue(L, paramIndex);
  lua_setfield(L, -2, "p");
  lua_rawseti(L, -2, static_cast<int>(id));
  lua_pop(L, 1);
  return true;
}

void RemoveCallbackEntry(lua_State* L, const char* tableName, uint32_t id) {
  lua_getfield(L, LUA_REGISTRYINDEX, tableName);
  if (lua_istable(L, -1)) {
    lua_pushnil(L);
    lua_rawseti(L, -2, static_cast<int>(id));
  }
  lua_pop(L, 1);
}

// Takes the entry under id out of its table and pushes its f and p; false
// (nothing pushed) when there is no entry with a function.
bool TakeCallbackEntry(lua_State* L, const char* tableName, uint32_t id) {
  lua_getfield(L, LUA_REGISTRYINDEX, tableName);
  if (!lua_istable(L, -1)) {
    lua_pop(L, 1);
    return false;
  }
  int table = lua_gettop(L);
  lua_rawgeti(L, table, static_cast<int>(id));
  lua_pushnil(L);
  lua_rawseti(L, table, static_cast<int>(id));
  if (!lua_istable(L, -1)) {
    lua_settop(L, table - 1);
    return false;
  }
  lua_getfield(L, -1, "f");
  lua_getfield(L, -2, "p");
  lua_replace(L, table);      // p
  lua_replace(L, table + 1);  // f
  lua_settop(L, table + 1);
  if (!lua_isfunction(L, table + 1)) {
    lua_settop(L, table - 1);
    return false;
  }
  lua_insert(L, table);  // f, p
  return true;
}

void PushFailedResult(lua_State* L, int32_t status, const char* message, size_t length) {
  lua_newtable(L);
  lua_pushinteger(L, 2);
  lua_setfield(L, -2, "result");
  lua_pushinteger(L, status);
  lua_setfield(L, -2, "response");
  lua_pushlstring(L, message, length);
  lua_setfield(L, -2, "err_msg");
}

bool IsTableBody(const HTTP::HttpRequest& request, int32_t state) {
  return state == HTTP::kHttpDone && !request.response.empty() && request.response[0] == '{';
}

// The callback's second argument for a finished record whose body does not
// open a table.
void PushHttpResult(lua_State* L, const HTTP::HttpRequest& request, int32_t state) {
  if (state == HTTP::kHttpFailed) {
    PushFailedResult(L, request.httpStatus, Texts::kHttpServerError, sizeof Texts::kHttpServerError - 1);
    return;
  }
  const std::string& body = request.response;
  if (body.empty()) {
    PushFailedResult(L, request.httpStatus, kUnknownError, sizeof kUnknownError - 1);
  } else {
    PushFailedResult(L, request.httpStatus, body.data(), body.size());
  }
}

void PushImageResults(lua_State* L, const ImageJobList& list) {
  lua_newtable(L);
  for (const auto& job : list.jobs) {
    lua_newtable(L);
    bool ok = job->state != kImageJobFailed;
    lua_pushboolean(L, ok);
    lua_setfield(L, -2, "result");
    if (ok) {
      lua_pushlstring(L, job->outputPath.data(), job->outputPath.size());
      lua_setfield(L, -2, "file");
      lua_pushnumber(L, job->outputWidth);
      lua_setfield(L, -2, "width");
      lua_pushnumber(L, job->outputHeight);
      lua_setfield(L, -2, "height");
      if (!job->parameter.empty()) {
        lua_pushlstring(L, job->parameter.data(), job->parameter.size());
        lua_setfield(L, -2, "param");
      }
    }
    lua_setfield(L, -2, job->name.c_str());
  }
}

}  // namespace

bool CVLPluginManager::StartHttpRequest(lua_State* L, std::unique_ptr<HTTP::HttpRequest> request,
                                        int callbackIndex, int paramIndex, bool onClientWorkers) {
  if (request == nullptr || request->url.empty()) return false;
  uint32_t id = NextRequestId(httpCounter_);
  request->requestId = id;
  if (!StoreCallbackEntry(L, ScriptRegistry::kHttpCallbacks, id, callbackIndex, paramIndex)) return false;
  pendingHttp_.push_back(std::move(request));
  HTTP::HttpRequest& queued = *pendingHttp_.back();
  if (!(onClientWorkers ? services_->QueueClientHttp(queued) : services_->QueueHttp(queued))) {
    pendingHttp_.pop_back();
    RemoveCallbackEntry(L, ScriptRegistry::kHttpCallbacks, id);
    return false;
  }
  return true;
}

bool CVLPluginManager::StartImageJob(lua_State* L, std::unique_ptr<ImageJobList> list, int callbackIndex,
                                     int paramIndex) {
  if (list == nullptr || list->jobs.empty()) return false;
  uint32_t id = NextRequestId(imageCounter_);
  list->requestId = id;
  if (!StoreCallbackEntry(L, ScriptRegistry::kImageCallbacks, id, callbackIndex, paramIndex)) return false;
  pendingImages_.push_back(std::move(list));
  if (!services_->PostImageJobs(*pendingImages_.back())) {
    pendingImages_.pop_back();
    RemoveCallbackEntry(L, ScriptRegistry::kImageCallbacks, id);
    return false;
  }
  return true;
}

void CVLPluginManager::DeliverHttpResults() {
  std::vector<std::unique_ptr<HTTP::HttpRequest>> waiting;
  std::vector<std::unique_ptr<HTTP::HttpRequest>> batch = std::move(pendingHttp_);
  pendingHttp_.clear();
  for (auto& request : batch) {
    int32_t state = request->state.load(std::memory_order_acquire);
    if (state != HTTP::kHttpDone && state != HTTP::kHttpFailed) {
      waiting.push_back(std::move(request));
      continue;
    }
    if (state_ == nullptr) continue;
    std::string error;
    auto body = [&request, state](lua_State* L) {
      // A body that opens a table is the callback's table; one that is no
      // table literal is a request error, and its callback never runs.
      int table = 0;
      if (IsTableBody(*request, state)) {
        std::string reason;
        if (!PushTableLiteral(L, request->response, &reason)) {
          RemoveCallbackEntry(L, ScriptRegistry::kHttpCallbacks, request->requestId);
          reason = "the response is not a table: " + reason;
          lua_pushlstring(L, reason.data(), reason.size());
          lua_error(L);
        }
        table = lua_gettop(L);
      }
      if (!TakeCallbackEntry(L, ScriptRegistry::kHttpCallbacks, request->requestId)) return;
      if (table != 0) {
        lua_pushvalue(L, table);
      } else {
        PushHttpResult(L, *request, state);
      }
      lua_call(L, 2, 0);
    };
    if (CallProtected(state_, body, &error) != 0) {
      ReportScriptError(
          state == HTTP::kHttpFailed ? ScriptEvents::kTagHttpError : ScriptEvents::kTagHttpRequestError,
          error.c_str());
    }
  }
  // Requests that callbacks started during this delivery follow the waiting ones.
  for (auto& request : pendingHttp_) waiting.push_back(std::move(request));
  pendingHttp_ = std::move(waiting);
}

void CVLPluginManager::DeliverImageResults() {
  std::vector<std::unique_ptr<ImageJobList>> waiting;
  std::vector<std::unique_ptr<ImageJobList>> batch = std::move(pendingImages_);
  pendingImages_.clear();
  for (auto& list : batch) {
    if (list->state.load(std::memory_order_acquire) != kImageListDone) {
      waiting.push_back(std::move(list));
      continue;
    }
    if (state_ == nullptr) continue;
    std::string error;
    auto body = [&list](lua_State* L) {
      if (!TakeCallbackEntry(L, ScriptRegistry::kImageCallbacks, list->requestId)) return;
      PushImageResults(L, *list);
      lua_call(L, 2, 0);
    };
    if (CallProtected(state_, body, &error) != 0) {
      ReportScriptError(ScriptEvents::kTagImageError, error.c_str());
    }
  }
  for (auto& list : pendingImages_) waiting.push_back(std::move(list));
  pendingImages_ = std::move(waiting);
}

void CVLPluginManager::ReleasePendingRequests() {
  // A record a worker still holds (queued or running) is let go rather than
  // freed: the worker may yet write its answer into it.
  for (auto& request : pendingHttp_) {
    int32_t state = request->state.load(std::memory_order_acquire);
    if (state != HTTP::kHttpDone && state != HTTP::kHttpFailed) (void)request.release();
  }
  pendingHttp_.clear();
  for (auto& list : pendingImages_) {
    if (list->state.load(std::memory_order_acquire) != kImageListDone) (void)list.release();
  }
  pendingImages_.clear();
}

}  // namespace VL3D
