// How far a long download has come, as a status line now and then: headless
// runs print it, the dialog shows it. A download that ends within the first
// interval says nothing.
#pragma once
#include <cstdint>
#include <string>

#include "platform/clock/clock.h"
#include "updater/core/update_status.h"

namespace Wendrel {

class DownloadProgress {
 public:
  static constexpr int64_t kIntervalMs = 2000;

  DownloadProgress(platform::Clock& clock, UpdateStatus& status) : clock_(clock), status_(status) {}

  // A new download of the file with that (GBK) name begins.
  void Start(std::string gbkName);
  // Bytes so far and the announced total (0 when unknown).
  void Update(uint64_t received, uint64_t total);

 private:
  int64_t NowMs() const;

  platform::Clock& clock_;
  UpdateStatus& status_;
  std::string name_;
  int64_t nextLineMs_ = 0;
};

}  // namespace Wendrel
