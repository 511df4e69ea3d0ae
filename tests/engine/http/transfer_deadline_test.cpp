/*
 * Checks TotalLimitMs. A zero total means no limit, and zero growth or no positive announced size
 * keeps the fixed total. Otherwise the total grows by the announced bytes divided by the growth
 * rate, with the size capped at kDefaultMaxBodyBytes. For example, 5,469,704 bytes at 4096 bytes
 * per second adds 1,335,376 ms by integer division, giving 1,455,376 ms.
 */
#include "platform/http/transfer_deadline.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace platform::http {
namespace {

TEST(TransferDeadline, TheWholeLimitGrowsWithTheAnnouncedSizeOnlyWhereAskedAndUpToTheBodyLimit) {
  const struct {
    const char* name;
    int totalMs;
    uint32_t growth;
    int64_t announced;
    int64_t limitMs;
  } cases[] = {
      {"no limit", 0, 4096, 1 << 20, 0},
      {"fixed", 120'000, 0, 1 << 20, 120'000},
      {"no length announced", 120'000, 4096, -1, 120'000},
      {"nothing announced", 120'000, 4096, 0, 120'000},
      {"the updater's 5,469,704 bytes", 120'000, 4096, 5'469'704, 120'000 + 5'469'704LL * 1000 / 4096},
      {"more than a body may have", 1000, 1000, int64_t{1} << 40, 1000 + int64_t{kDefaultMaxBodyBytes}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TransferRequest request;
    request.totalTimeoutMs = c.totalMs;
    request.totalGrowthBytesPerSecond = c.growth;
    EXPECT_EQ(TotalLimitMs(request, c.announced), c.limitMs);
  }
}

}  // namespace
}  // namespace platform::http
