#include "engine/script/host/script_file_reader.h"

#include <cinttypes>
#include <cstdio>

#include "engine/file/disk_file.h"
#include "engine/file/mounted_packages.h"

namespace VL3D {

ScriptFileReader MakeBoundedScriptReader(const MountedPackages& list, uint64_t limit) {
  return [&list, limit](const char* path, std::string& bytes) -> HRESULT {
    bytes.clear();
    if (path == nullptr) return E_POINTER;
    FileBuffer buffer;
    // The bound is checked on the copy that is read: the package's, or the
    // disk's when the package's cannot be read.
    const HRESULT read = ReadFileFromPackageOrDisk(list, true, path, buffer, limit);
    if (read == E_FILE_TOO_LARGE) {
      std::fprintf(stderr, "%s refused: more than the %" PRIu64 " bytes a script or layout may have\n", path,
                   limit);
      return E_FILE_TOO_LARGE;
    }
    // The file layer answers 0 or a failure (a result code or an error number).
    if (read != 0) return E_FAIL;
    bytes.assign(buffer.view());
    return S_OK;
  };
}

}  // namespace VL3D
