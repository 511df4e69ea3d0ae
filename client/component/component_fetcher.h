// How the component jobs fetch files from the static-content server.
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/core/result.h"

namespace VL3D::Game {

class IComponentFetcher {
 public:
  virtual ~IComponentFetcher() = default;
  // GETs a full URL, always fresh from the server, bytes kept as served.
  // S_OK only for a 200 answer that arrived whole, with its body; otherwise a failure with the
  // server's status (0 when none) and no body. A body above maxBytes is a
  // failure.
  virtual HRESULT Get(const std::string& url, size_t maxBytes, std::string* body, int32_t* status) = 0;
};

// Over the engine's HTTP client; the cancel flag (the job thread's stop
// flag) ends a transfer promptly when the client shuts down.
class HttpComponentFetcher final : public IComponentFetcher {
 public:
  explicit HttpComponentFetcher(const std::atomic<int32_t>* cancel = nullptr) : cancel_(cancel) {}
  HRESULT Get(const std::string& url, size_t maxBytes, std::string* body, int32_t* status) override;

 private:
  const std::atomic<int32_t>* cancel_;
};

}  // namespace VL3D::Game
