/*
 * Turns whole in-memory audio files into interleaved 16-bit PCM and resamples that to stereo.
 * DecodePcm tries libsndfile first, reading through memory callbacks, then falls back to mpg123
 * fed the whole buffer at once. Both decoders check the cancel flag and the kMaxDecodedFrames cap
 * before each block. DecodePcm resets out before each attempt and after a failure, so a failed or
 * cancelled decode leaves it empty. ToStereoAtRate then maps the result to the mixer's rate by
 * linear interpolation.
 */
#include "platform/audio/pcm_decoder.h"

#include <mpg123.h>
#include <sndfile.h>

#include <algorithm>
#include <cstring>
#include <mutex>

namespace platform::audio {
namespace {

// Frames read per loop pass; the per-pass cancel and size checks fall on these boundaries.
constexpr size_t kBlockFrames = 4096;

// A null pointer means the caller cannot cancel.
bool Cancelled(const std::atomic<int32_t>* cancel) {
  return cancel != nullptr && cancel->load(std::memory_order_acquire) != 0;
}

// libsndfile reads from memory through these.
struct MemoryReader {
  std::string_view bytes;
  sf_count_t offset = 0;
};

sf_count_t VirtualLength(void* user) {
  return static_cast<sf_count_t>(static_cast<MemoryReader*>(user)->bytes.size());
}

sf_count_t VirtualSeek(sf_count_t offset, int whence, void* user) {
  auto* reader = static_cast<MemoryReader*>(user);
  const sf_count_t size = static_cast<sf_count_t>(reader->bytes.size());
  // SEEK_SET gives base 0; for a size of 100, seeking by 10 from SEEK_END gives 110 and fails,
  // while seeking exactly to 100 succeeds.
  sf_count_t base = whence == SEEK_CUR ? reader->offset : whence == SEEK_END ? size : 0;
  const sf_count_t target = base + offset;
  if (target < 0 || target > size) return -1;
  reader->offset = target;
  return target;
}

sf_count_t VirtualRead(void* ptr, sf_count_t count, void* user) {
  auto* reader = static_cast<MemoryReader*>(user);
  const sf_count_t left = static_cast<sf_count_t>(reader->bytes.size()) - reader->offset;
  // A negative count reads nothing, and a read near the end returns only the bytes left, which
  // tells libsndfile it has reached the end.
  const sf_count_t n = std::clamp<sf_count_t>(count, 0, std::max<sf_count_t>(left, 0));
  if (n > 0) std::memcpy(ptr, reader->bytes.data() + reader->offset, static_cast<size_t>(n));
  reader->offset += n;
  return n;
}

// Files are opened for reading only, so a write reports no bytes written.
sf_count_t VirtualWrite(const void*, sf_count_t, void*) {
  return 0;
}
sf_count_t VirtualTell(void* user) {
  return static_cast<MemoryReader*>(user)->offset;
}

HRESULT DecodeWithSndfile(std::string_view bytes, PcmData& out, const std::atomic<int32_t>* cancel) {
  SF_VIRTUAL_IO io{VirtualLength, VirtualSeek, VirtualRead, VirtualWrite, VirtualTell};
  MemoryReader reader{bytes, 0};
  SF_INFO info{};
  SNDFILE* file = sf_open_virtual(&io, SFM_READ, &info, &reader);
  if (file == nullptr) return E_FAIL;
  HRESULT hr = S_OK;
  // Channel and rate limits reject header values that would make the block buffer huge or the rate
  // meaningless.
  if (info.channels <= 0 || info.channels > 16 || info.samplerate <= 0 || info.samplerate > 384000) {
    hr = E_FAIL;
  } else {
    out.rate = info.samplerate;
    out.channels = info.channels;
    std::vector<int16_t> block(kBlockFrames * static_cast<size_t>(info.channels));
    for (;;) {
      // Partial samples may remain in out here; DecodePcm clears them.
      if (Cancelled(cancel) || out.Frames() > kMaxDecodedFrames) {
        hr = E_FAIL;
        break;
      }
      const sf_count_t got = sf_readf_short(file, block.data(), static_cast<sf_count_t>(kBlockFrames));
      if (got <= 0) break;
      // got counts frames, so it is multiplied by the channel count to get samples.
      out.samples.insert(out.samples.end(), block.begin(), block.begin() + got * info.channels);
    }
  }
  sf_close(file);
  return hr;
}

// mpg123_init is process-wide and must run before any handle, so call_once covers concurrent
// decoders.
void InitMpg123Once() {
  static std::once_flag once;
  std::call_once(once, [] { mpg123_init(); });
}

HRESULT DecodeWithMpg123(std::string_view bytes, PcmData& out, const std::atomic<int32_t>* cancel) {
  InitMpg123Once();
  int error = 0;
  mpg123_handle* handle = mpg123_new(nullptr, &error);
  if (handle == nullptr) return E_FAIL;
  // Signed 16-bit output at whatever rate and channel count the stream has.
  mpg123_format_none(handle);
  // Accepting every listed rate in mono and stereo lets the stream's own format through without
  // conversion.
  for (long rate : {8000L, 11025L, 12000L, 16000L, 22050L, 24000L, 32000L, 44100L, 48000L}) {
    mpg123_format(handle, rate, MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
  }
  HRESULT hr = E_FAIL;
  if (mpg123_open_feed(handle) == MPG123_OK &&
      mpg123_feed(handle, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()) == MPG123_OK) {
    // 4096 frames of 16-bit stereo is 4 bytes each.
    std::vector<unsigned char> block(kBlockFrames * 4);
    for (;;) {
      if (Cancelled(cancel) || out.Frames() > kMaxDecodedFrames) {
        out.samples.clear();
        break;
      }
      size_t done = 0;
      const int rc = mpg123_read(handle, block.data(), block.size(), &done);
      if (rc == MPG123_NEW_FORMAT) {
        long rate = 0;
        int channels = 0, encoding = 0;
        mpg123_getformat(handle, &rate, &channels, &encoding);
        // A format change inside the stream is not followed.
        if (out.channels != 0 && (out.channels != channels || out.rate != rate)) break;
        // The first format announcement sets rate and channels; samples are only kept after it,
        // see the channels check below.
        out.rate = static_cast<int32_t>(rate);
        out.channels = channels;
        continue;
      }
      // done is in bytes; halving it gives 16-bit samples.
      if (done > 0 && out.channels > 0) {
        const auto* samples = reinterpret_cast<const int16_t*>(block.data());
        out.samples.insert(out.samples.end(), samples, samples + done / sizeof(int16_t));
      }
      // Besides errors and the end of the stream, running out of input ends the loop, since the
      // whole file went in with a single feed.
      if (rc != MPG123_OK) break;
    }
    // A cancelled or oversized decode emptied the samples above, so it reports E_FAIL here.
    hr = out.Frames() > 0 ? S_OK : E_FAIL;
  }
  mpg123_delete(handle);
  return hr;
}

}  // namespace

HRESULT DecodePcm(std::string_view bytes, PcmData& out, const std::atomic<int32_t>* cancel) {
  out = PcmData{};
  if (bytes.empty()) return E_FAIL;
  // Success needs at least one frame, so a file libsndfile opens but yields nothing from still
  // falls through to mpg123.
  if (Succeeded(DecodeWithSndfile(bytes, out, cancel)) && out.Frames() > 0) return S_OK;
  // A cancel during the first decoder skips the second one entirely.
  if (Cancelled(cancel)) return E_FAIL;
  out = PcmData{};
  // Cancel is checked again because mpg123 may have finished its last block just as the flag was
  // set.
  if (Succeeded(DecodeWithMpg123(bytes, out, cancel)) && out.Frames() > 0 && !Cancelled(cancel)) return S_OK;
  out = PcmData{};
  return E_FAIL;
}

std::vector<int16_t> ToStereoAtRate(const PcmData& pcm, int32_t rate) {
  std::vector<int16_t> out;
  const size_t frames = pcm.Frames();
  if (frames == 0 || rate <= 0 || pcm.rate <= 0) return out;
  const size_t channels = static_cast<size_t>(pcm.channels);
  // Output length scales by the rate ratio; 22050 frames at 22050 Hz become 44100 frames at 44100
  // Hz.
  const uint64_t outFrames =
      static_cast<uint64_t>(frames) * static_cast<uint64_t>(rate) / static_cast<uint64_t>(pcm.rate);
  out.resize(static_cast<size_t>(outFrames) * 2);
  const double step = static_cast<double>(pcm.rate) / rate;
  for (uint64_t i = 0; i < outFrames; ++i) {
    const double at = static_cast<double>(i) * step;
    // With step 0.5, output frame 3 sits at 1.5, so it blends input frames 1 and 2 half and half;
    // the last frame blends with itself.
    const size_t first = std::min(static_cast<size_t>(at), frames - 1);
    const size_t second = std::min(first + 1, frames - 1);
    const double t = at - static_cast<double>(first);
    for (size_t side = 0; side < 2; ++side) {
      // A mono source fills both sides from channel 0; sources with more than two channels use
      // only the first two.
      const size_t c = std::min(side, channels - 1);
      const double a = pcm.samples[first * channels + c];
      const double b = pcm.samples[second * channels + c];
      out[i * 2 + side] = static_cast<int16_t>(a + (b - a) * t);
    }
  }
  return out;
}

}  // namespace platform::audio
