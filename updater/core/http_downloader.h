// Downloads over the engine's HTTP client: no user agent, never from a
// cache, 200 answers only, stopped by the Cancel flag, a trickle, the
// deadline or a body above the limit, announced or arriving (the transfer
// error then says "太慢", "超时" or "文件太大").
#pragma once
#include <atomic>
#include <cstdint>

#include "updater/core/downloader.h"

namespace Wendrel {

class HttpDownloader final : public Downloader {
 public:
  // A download fails when fewer than kLowSpeedBytesPerSecond arrive a
  // second, on average, for kLowSpeedMs, or when it has not ended after the
  // deadline plus the time its announced size takes at that rate: a link
  // that keeps above the rate finishes however large the file, and a body
  // of no announced size still ends.
  static constexpr int kDeadlineMs = 30 * 60 * 1000;
  static constexpr uint32_t kLowSpeedBytesPerSecond = 4096;
  static constexpr int kLowSpeedMs = 60 * 1000;

  explicit HttpDownloader(const std::atomic<int32_t>& cancel, int deadlineMs = kDeadlineMs)
      : cancel_(cancel), deadlineMs_(deadlineMs) {}
  HRESULT Get(const std::string& url, Kind kind, size_t maxBytes, std::string* body, int* status) override;

 private:
  const std::atomic<int32_t>& cancel_;
  int deadlineMs_;
};

}  // namespace Wendrel
