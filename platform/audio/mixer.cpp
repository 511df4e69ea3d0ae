/*
 * Mixes voices into a 32-bit accumulator and then clips it back to 16-bit PCM. Each voice is added
 * into the sum in turn, and ClampToPcm runs once on the finished block; clipping only the total
 * lets loud voices cancel before they saturate.
 */
#include "platform/audio/mixer.h"

#include <algorithm>

namespace platform::audio {

void MixVoiceInto(MixVoice& voice, int32_t* mix, size_t samples) {
  if (!voice.live || voice.paused || voice.frames == nullptr) return;
  const std::vector<int16_t>& frames = *voice.frames;
  // Gain is fixed point with 256 as unity, so volume 0.5 gives 128 and a sample of 1000 adds 500;
  // mute keeps the position moving.
  const int32_t gain = voice.mute ? 0 : static_cast<int32_t>(voice.volume * 256.0f);
  size_t written = 0;
  while (written < samples) {
    // The empty check keeps a looping voice with no frames from spinning forever.
    if (voice.position >= frames.size()) {
      if (!voice.loop || frames.empty()) {
        voice.live = false;
        return;
      }
      voice.position = 0;
    }
    // Copies at most up to the end of the frames, so a block can wrap several times on a short
    // looping sound.
    const size_t n = std::min(samples - written, frames.size() - voice.position);
    for (size_t i = 0; i < n; ++i) mix[written + i] += frames[voice.position + i] * gain / 256;
    written += n;
    voice.position += n;
  }
  // A voice that ended exactly at the block's end stops now rather than
  // playing a block of silence first.
  if (voice.position >= frames.size() && !voice.loop) voice.live = false;
}

void ClampToPcm(const int32_t* mix, int16_t* out, size_t samples) {
  for (size_t i = 0; i < samples; ++i) out[i] = static_cast<int16_t>(std::clamp(mix[i], -32768, 32767));
}

}  // namespace platform::audio
