// How the updater fetches files from the static-content server.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/core/result.h"

namespace Wendrel {

class Downloader {
 public:
  virtual ~Downloader() = default;
  enum class Kind {
    kFile,  // bytes kept exactly as served (after any content coding)
    kText,  // a text to show: a UTF-8 page is converted to GBK
  };
  // GETs a full URL, always fresh from the server. S_OK only for a 200
  // answer that arrived whole, with its body; otherwise a failure, with the
  // server's status in *status (0 when it gave none) and no body. A body above
  // maxBytes is a failure.
  virtual HRESULT Get(const std::string& url, Kind kind, size_t maxBytes, std::string* body, int* status) = 0;

  // Told now and then, on the thread of Get, how far a body has come: bytes
  // so far and the announced total (0 when unknown). Empty: nobody is told.
  using Progress = std::function<void(uint64_t received, uint64_t total)>;
  void SetProgress(Progress progress) { progress_ = std::move(progress); }
  // Why the last Get failed when no whole answer arrived at all (a refused
  // connection, a failed TLS handshake after a redirect...); empty when it
  // succeeded or the server's status said no.
  const std::string& LastTransferError() const { return transferError_; }

 protected:
  Progress progress_;
  std::string transferError_;
};

}  // namespace Wendrel
