// Downloads over the engine's HTTP client: no user agent, never from a
// cache, 2xx answers only, stopped by the Cancel flag.
#pragma once
#include <atomic>
#include <cstdint>

#include "updater/core/downloader.h"

namespace Wendrel {

class HttpDownloader final : public Downloader {
 public:
  explicit HttpDownloader(const std::atomic<int32_t>& cancel) : cancel_(cancel) {}
  HRESULT Get(const std::string& url, Kind kind, size_t maxBytes, std::string* body, int* status) override;

 private:
  const std::atomic<int32_t>& cancel_;
};

}  // namespace Wendrel
