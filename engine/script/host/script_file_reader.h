// Reads a whole script file by its engine path (relative to the program
// folder, backslashes, GBK): the game object wires this to the file layer,
// which looks in the mounted packages first and then on disk.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "platform/core/result.h"

namespace VL3D {

struct MountedPackages;

// 0 with the file's bytes, or a failure code when the file is missing or
// cannot be read (E_FILE_TOO_LARGE when it is larger than the reader's
// bound).
using ScriptFileReader = std::function<HRESULT(const char* path, std::string& bytes)>;

// Scripts, layouts and modules are read whole and then parsed into objects
// several times their size (a layout's element tree, a chunk's functions).
// The shipped ones are tens of kilobytes; a file past this bound is refused
// before any of it is read, so one careless or hostile file cannot take
// hundreds of megabytes.
inline constexpr uint64_t kMaxScriptFileBytes = uint64_t{8} << 20;

// The reader over the packages and the disk: files larger than the bound
// fail (E_FILE_TOO_LARGE) without being read, with one log line naming them.
ScriptFileReader MakeBoundedScriptReader(const MountedPackages& list, uint64_t limit = kMaxScriptFileBytes);

}  // namespace VL3D
