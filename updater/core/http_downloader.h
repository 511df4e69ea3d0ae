// Downloads over the engine's HTTP client: no user agent, never from a
// cache, 200 answers only, stopped by the Cancel flag or the deadline.
#pragma once
#include <atomic>
#include <cstdint>

#include "updater/core/downloader.h"

namespace Wendrel {

class HttpDownloader final : public Downloader {
 public:
  // A download that has not ended after this long fails, however steadily
  // its bytes trickle in.
  static constexpr int kDeadlineMs = 30 * 60 * 1000;

  explicit HttpDownloader(const std::atomic<int32_t>& cancel, int deadlineMs = kDeadlineMs)
      : cancel_(cancel), deadlineMs_(deadlineMs) {}
  HRESULT Get(const std::string& url, Kind kind, size_t maxBytes, std::string* body, int* status) override;

 private:
  const std::atomic<int32_t>& cancel_;
  int deadlineMs_;
};

}  // namespace Wendrel
