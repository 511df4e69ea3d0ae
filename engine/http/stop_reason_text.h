// The word a message gives for a download that one of its bounds stopped.
#pragma once
#include "engine/core/texts.h"
#include "platform/http/transfer.h"

namespace VL3D::HTTP {

// "太慢", "超时" or "文件太大" (GBK); null when no bound stopped the download.
inline const char* StopReasonText(platform::http::TransferStop stop) {
  switch (stop) {
    case platform::http::TransferStop::kTooSlow:
      return Texts::kDownloadTooSlow;
    case platform::http::TransferStop::kTimedOut:
      return Texts::kDownloadTimedOut;
    case platform::http::TransferStop::kTooLarge:
      return Texts::kDownloadTooLarge;
    case platform::http::TransferStop::kNone:
      break;
  }
  return nullptr;
}

}  // namespace VL3D::HTTP
