// The sound system on SDL's audio output with a mixer of ours. A stream's
// bytes come from the opener (a file of the engine or a web address) on a
// thread of the stream's own, are decoded whole and converted to the
// output's format there; the game thread never waits for them. SDL's
// "dummy" driver plays in real time without a sound card (headless runs and
// tests).
#pragma once
#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "platform/audio/audio_system.h"

namespace platform::audio {

// Fetches the bytes of a stream; runs on the stream's opening thread and
// should end soon after `cancel` is set.
using StreamOpener =
    std::function<HRESULT(const std::string& name, const std::atomic<int32_t>& cancel, std::string& bytes)>;

// Output rate of the mixer.
inline constexpr int32_t kMixRate = 44100;

std::unique_ptr<IAudioSystem> CreateSdlAudioSystem(StreamOpener opener);

// True for names that start with "http://" or "https://" (any case).
bool IsWebStreamName(const std::string& name);

}  // namespace platform::audio
