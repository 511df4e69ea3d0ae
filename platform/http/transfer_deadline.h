// The whole-exchange limit of a transfer: fixed, or grown with the size the
// answer announces, so that a download that keeps coming at a steady rate is
// not cut off however large its file.
#pragma once
#include <chrono>
#include <cstdint>

#include "platform/http/transfer.h"

namespace platform::http {

// The limit in milliseconds for an answer that announces announcedBytes of
// body (below 0: no length announced); 0 means none.
int64_t TotalLimitMs(const TransferRequest& request, int64_t announcedBytes);

// A transfer's limit, counted from when the deadline is made.
class TransferDeadline {
 public:
  explicit TransferDeadline(const TransferRequest& request)
      : request_(request), start_(std::chrono::steady_clock::now()) {}
  // Whether the limit has passed, for what the answer announces now.
  bool Passed(int64_t announcedBytes) const;

 private:
  const TransferRequest& request_;
  std::chrono::steady_clock::time_point start_;
};

}  // namespace platform::http
