// Decodes a whole sound file held in memory into 16-bit samples: WAV, OGG
// and FLAC through libsndfile, MP3 through libmpg123.
#pragma once
#include <atomic>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/core/result.h"

namespace platform::audio {

struct PcmData {
  int32_t rate = 0;
  int32_t channels = 0;
  std::vector<int16_t> samples;  // interleaved

  size_t Frames() const { return channels > 0 ? samples.size() / static_cast<size_t>(channels) : 0; }
};

// Decoded sounds larger than this many frames (an hour at 48 kHz) are refused.
inline constexpr uint64_t kMaxDecodedFrames = 48000ull * 3600;

// E_FAIL when neither decoder takes the bytes, when the result has no frames
// or is larger than the cap, or when `cancel` was set on the way.
HRESULT DecodePcm(std::string_view bytes, PcmData& out, const std::atomic<int32_t>* cancel = nullptr);

// Interleaved stereo at `rate` (linear interpolation); mono is doubled, and
// of more than two channels the first two are kept.
std::vector<int16_t> ToStereoAtRate(const PcmData& pcm, int32_t rate);

}  // namespace platform::audio
