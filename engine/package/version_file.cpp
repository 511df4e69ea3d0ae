#include "engine/package/version_file.h"

#include "engine/package/file_buffer.h"
#include "engine/package/raw_deflate.h"

namespace VL3D {
namespace {

// A version list names every file of an installation; far below this.
constexpr size_t kMaxListTextBytes = size_t{64} << 20;

}  // namespace

bool ReadVersionListText(const std::string& versionFile, std::string* text) {
  text->clear();
  if (versionFile.size() <= kVersionFileHeaderBytes) return false;
  FileBuffer inflated;
  if (Failed(InflateRaw(versionFile.data() + kVersionFileHeaderBytes,
                        versionFile.size() - kVersionFileHeaderBytes, kMaxListTextBytes, inflated))) {
    return false;
  }
  text->assign(inflated.view());
  return true;
}

}  // namespace VL3D
