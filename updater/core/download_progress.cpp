/*
 * Turns download byte counts into a status line at most once per interval, timed by the platform
 * clock. Start arms the first line one interval ahead, so a short download posts nothing.
 */
#include "updater/core/download_progress.h"

#include <cstdio>

#include "engine/core/texts.h"

namespace Wendrel {

void DownloadProgress::Start(std::string gbkName) {
  name_ = std::move(gbkName);
  nextLineMs_ = NowMs() + kIntervalMs;
}

void DownloadProgress::Update(uint64_t received, uint64_t total) {
  const int64_t now = NowMs();
  if (now < nextLineMs_) return;
  nextLineMs_ = now + kIntervalMs;
  char line[UpdateStatus::kTextCapacity];
  if (total > 0) {
    // Received 1500 of 3000 gives 50. A count past the announced total is clamped to 100.
    const int percent = static_cast<int>(received >= total ? 100 : received * 100 / total);
    std::snprintf(line, sizeof line, VL3D::Texts::kUpdaterDownloadProgressFormat, name_.c_str(), percent,
                  static_cast<unsigned long long>(received), static_cast<unsigned long long>(total));
  } else {
    std::snprintf(line, sizeof line, VL3D::Texts::kUpdaterDownloadBytesFormat, name_.c_str(),
                  static_cast<unsigned long long>(received));
  }
  status_.SetStatusText(line);
}

int64_t DownloadProgress::NowMs() const {
  // Clock ticks become milliseconds: a counter of 5,000,000 at 1,000,000 Hz gives 5000.
  return clock_.Counter() * 1000 / clock_.Frequency();
}

}  // namespace Wendrel
