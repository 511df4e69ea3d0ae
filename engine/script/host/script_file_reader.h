// Reads a whole script file by its engine path (relative to the program
// folder, backslashes, GBK): the game object wires this to the file layer,
// which looks in the mounted packages first and then on disk.
#pragma once
#include <functional>
#include <string>

#include "platform/core/result.h"

namespace VL3D {

// 0 with the file's bytes, or a failure code when the file is missing or
// cannot be read.
using ScriptFileReader = std::function<HRESULT(const char* path, std::string& bytes)>;

}  // namespace VL3D
