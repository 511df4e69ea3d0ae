// One voice of the mixer: a sound's stereo frames and where it plays.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform::audio {

struct MixVoice {
  const std::vector<int16_t>* frames = nullptr;  // interleaved stereo
  size_t position = 0;                           // in samples
  float volume = 1.0f;
  bool live = false;
  bool paused = false;
  bool mute = false;
  bool loop = false;
};

// Adds `samples` samples of the voice into `mix` and advances it. A muted
// voice advances silently; at the end a looping voice starts again, any
// other one stops (live turns false).
void MixVoiceInto(MixVoice& voice, int32_t* mix, size_t samples);

// 32-bit sums back to 16-bit samples, clipped.
void ClampToPcm(const int32_t* mix, int16_t* out, size_t samples);

}  // namespace platform::audio
