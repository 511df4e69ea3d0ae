/*
 * Gives the sound system a function that turns a stream name into its bytes. Web names are fetched
 * over HTTP, honouring the caller's cancel flag, and any other name is read from the packages or
 * the disk. Both paths refuse more than kMaxStreamBytes.
 */
#include "engine/audio/stream_opener.h"

#include "engine/http/http_client.h"

namespace VL3D {

platform::audio::StreamOpener MakeEngineStreamOpener(const MountedPackages& packages) {
  // The packages are captured by reference, so the MountedPackages must outlive every use of the
  // returned opener.
  return [&packages](const std::string& name, const std::atomic<int32_t>& cancel,
                     std::string& bytes) -> HRESULT {
    if (platform::audio::IsWebStreamName(name)) {
      HTTP::HttpCallOptions options;
      options.cancel = &cancel;
      options.maxBodyBytes = kMaxStreamBytes;
      options.convertUtf8Pages = false;
      int32_t status = 0;
      return HTTP::HttpGetToMemory(name.c_str(), bytes, status, true, options);
    }
    FileBuffer buffer;
    if (ReadFileFromPackageOrDisk(packages, true, name, buffer) != 0) return E_FAIL;
    if (buffer.view().size() > kMaxStreamBytes) return E_FAIL;
    bytes.assign(buffer.view());
    return S_OK;
  };
}

}  // namespace VL3D
