// The two runners of script text used throughout the host.
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/core/texts.h"
#include "engine/script/host/plugin_manager.h"
#include "engine/script/host/protected_call.h"
#include "engine/script/host/ui_script_state.h"
#include "platform/fs/path_resolver.h"

namespace VL3D {
namespace {

// Loads and runs a chunk on the stack of a protected call; errors propagate.
void LoadAndRun(lua_State* L, const char* text, size_t size, const char* chunkName) {
  if (LoadTextChunk(L, text, size, chunkName) != 0) lua_error(L);
  lua_call(L, 0, 0);
}

}  // namespace

std::string CVLPluginManager::ProgramFolder() const {
  if (!programFolder_.empty()) return programFolder_;
  std::string folder = platform::fs::ProgramFolder();
  if (!folder.empty() && folder.back() != '/' && folder.back() != '\\') folder += '/';
  return folder;
}

HRESULT CVLPluginManager::RunScriptFile(const char* path, bool showErrors) {
  if (state_ == nullptr || path == nullptr) return E_FAIL;
  std::string bytes;
  // The file layer mixes system error numbers with result codes: only 0 is
  // success.
  const HRESULT read = fileReader_ ? fileReader_(path, bytes) : E_FAIL;
  if (read != S_OK) {
    if (showErrors) {
      // A file refused for its size is there: saying it is missing would
      // send the user looking for the wrong fault.
      char text[520];
      std::snprintf(text, sizeof text,
                    read == E_FILE_TOO_LARGE ? Texts::kFileTooLargeFormat : Texts::kFileMissingFormat, path);
      notifier_->ShowMessage("", text);
    }
    return E_FAIL;
  }
  // The chunk is named by its own text, as scripts' error handlers expect.
  auto body = [&bytes](lua_State* L) { LoadAndRun(L, bytes.data(), bytes.size(), bytes.c_str()); };
  std::string error;
  if (CallProtected(state_, body, &error) != 0) {
    if (showErrors) notifier_->ShowMessage("", error.c_str());
    return E_FAIL;
  }
  return S_OK;
}

HRESULT CVLPluginManager::RunScriptBuffer(const char* text) {
  if (state_ == nullptr || text == nullptr) return E_FAIL;
  auto body = [text](lua_State* L) { LoadAndRun(L, text, std::strlen(text), text); };
  std::string error;
  if (CallProtected(state_, body, &error) != 0) {
    ReportScriptError("", error.c_str());
    return E_FAIL;
  }
  return S_OK;
}

}  // namespace VL3D
