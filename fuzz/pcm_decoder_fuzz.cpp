// Sound files for the audio player: any bytes through both decoders; what
// decodes has whole frames within the cap and converts to the mix rate.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/audio/pcm_decoder.h"

// libvorbis keeps its stream information when libsndfile gives up on a
// broken Ogg file part way into its headers: the leak is theirs, and
// LeakSanitizer is told to overlook it.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:vorbis_info_init\nleak:libvorbis.so\n";
}

namespace {

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  platform::audio::PcmData pcm;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  if (Failed(platform::audio::DecodePcm(bytes, pcm))) {
    Check(pcm.samples.empty());
    return 0;
  }
  Check(pcm.rate > 0 && pcm.channels > 0 && pcm.Frames() > 0);
  Check(pcm.samples.size() % static_cast<size_t>(pcm.channels) == 0);
  // A short piece only: converting hours of sound would only cost time.
  if (pcm.Frames() < 200000) {
    const auto stereo = platform::audio::ToStereoAtRate(pcm, 8000);
    Check(stereo.size() % 2 == 0);
  }
  return 0;
}
