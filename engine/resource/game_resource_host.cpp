#include "engine/resource/game_resource_host.h"

#include "engine/http/http_client.h"

namespace VL3D {
namespace {

// "\\...", "/..." or a drive letter: the name carries its own folder.
bool IsAbsoluteName(const char* name) {
  return name[0] == '\\' || name[0] == '/' || (name[0] != 0 && name[1] == ':');
}

}  // namespace

HRESULT GameResourceHost::ReadPackageOrDisk(const char* name, FileBuffer& out) {
  if (name == nullptr) return E_INVALIDARG;
  return ReadFileFromPackageOrDisk(packages_, !IsAbsoluteName(name), name, out);
}

HRESULT GameResourceHost::DownloadToMemory(const char* url, std::string& body) {
  HTTP::HttpCallOptions options;
  // Loader threads 3 to 6 are told to stop together.
  options.cancel = &game_.StopFlag(Game::kFirstModelLoaderThread);
  // Image and model bytes must stay as served.
  options.convertUtf8Pages = false;
  int32_t status = 0;
  return HTTP::HttpGetToMemory(url, body, status, true, options);
}

}  // namespace VL3D
