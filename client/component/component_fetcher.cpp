#include "client/component/component_fetcher.h"

#include "engine/http/http_client.h"

namespace VL3D::Game {

HRESULT HttpComponentFetcher::Get(const std::string& url, size_t maxBytes, std::string* body,
                                  int32_t* status) {
  body->clear();
  *status = 0;
  if (url.empty()) return E_FAIL;
  HTTP::HttpCallOptions options;
  options.cancel = cancel_;
  options.maxBodyBytes = maxBytes;
  // Packages and version lists are binary: their bytes must stay as served.
  options.convertUtf8Pages = false;
  const HRESULT hr = HTTP::HttpGetToMemory(url.c_str(), *body, *status, false, options);
  // Any other success (206 with a part, 204 with nothing) is not the file.
  if (Succeeded(hr) && *status != 200) {
    body->clear();
    return E_FAIL;
  }
  return hr;
}

}  // namespace VL3D::Game
