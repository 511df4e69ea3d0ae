// Where the engine's streams come from: http and https addresses through the
// HTTP client, every other name through the file layer (packages first,
// then the disk), as the scripts name their files.
#pragma once
#include "engine/file/mounted_packages.h"
#include "platform/audio/sdl_audio_system.h"

namespace VL3D {

// Streams larger than this are refused (about ten minutes of CD-quality WAV).
inline constexpr size_t kMaxStreamBytes = 128u << 20;

platform::audio::StreamOpener MakeEngineStreamOpener(const MountedPackages& packages);

}  // namespace VL3D
