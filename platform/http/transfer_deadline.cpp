/*
 * Computes the whole-exchange limit, growing it by the time the announced body needs at the given
 * rate. TransferDeadline::Passed recomputes that limit on every call and compares it with the time
 * elapsed since the deadline was made.
 */
#include "platform/http/transfer_deadline.h"

#include <algorithm>

namespace platform::http {

int64_t TotalLimitMs(const TransferRequest& request, int64_t announcedBytes) {
  if (request.totalTimeoutMs <= 0) return 0;
  const int64_t base = request.totalTimeoutMs;
  if (request.totalGrowthBytesPerSecond == 0 || announcedBytes <= 0) return base;
  // A body above maxBodyBytes fails anyway: a larger announcement buys no time.
  const auto counted =
      static_cast<int64_t>(std::min<uint64_t>(static_cast<uint64_t>(announcedBytes), request.maxBodyBytes));
  // With 60000 ms, 1,000,000 bytes a second and 50,000,000 announced, the limit is 60000 + 50000 =
  // 110000 ms.
  return base + counted * 1000 / request.totalGrowthBytesPerSecond;
}

bool TransferDeadline::Passed(int64_t announcedBytes) const {
  const int64_t limit = TotalLimitMs(request_, announcedBytes);
  // Zero means no limit, so the exchange never passes this deadline.
  if (limit == 0) return false;
  const auto elapsed =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start_);
  return elapsed.count() >= limit;
}

}  // namespace platform::http
