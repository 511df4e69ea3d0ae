// How the updater fetches files from the static-content server.
#pragma once
#include <cstddef>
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
};

}  // namespace Wendrel
