#include "engine/script/host/script_file_reader.h"

#include <cinttypes>
#include <cstdio>

#include "engine/file/mounted_packages.h"

namespace VL3D {

ScriptFileReader MakeBoundedScriptReader(const MountedPackages& list, uint64_t limit) {
  return [&list, limit](const char* path, std::string& bytes) -> HRESULT {
    bytes.clear();
    if (path == nullptr) return E_POINTER;
    uint64_t size = 0;
    if (FileSizeInPackageOrDisk(list, true, path, size) && size > limit) {
      std::fprintf(stderr,
                   "%s refused: %" PRIu64 " bytes, more than the %" PRIu64 " a script or layout may have\n",
                   path, size, limit);
      return E_OUTOFMEMORY;
    }
    FileBuffer buffer;
    // The file layer answers 0 or a failure (a result code or an error number).
    if (ReadFileFromPackageOrDisk(list, true, path, buffer) != 0) return E_FAIL;
    bytes.assign(buffer.view());
    return S_OK;
  };
}

}  // namespace VL3D
