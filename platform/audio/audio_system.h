// The sound system the engine's audio player drives: one system object,
// sounds opened as streams without blocking, and one channel per playing
// sound. Shaped after the sound library the player was written for, so the
// player's per-frame poll reads as it did there.
//
// Handles stay valid until released. A channel that finished or was stopped
// answers E_HANDLE from then on, as the library's stale channel handles did;
// the player frees such slots.
#pragma once
#include <cstdint>
#include <memory>

#include "platform/core/result.h"

namespace platform::audio {

// The oldest system version the player accepts (4.28.03).
inline constexpr uint32_t kMinimumVersion = 0x42803;

// Open states of a stream.
enum OpenState : int32_t {
  kOpenReady = 0,
  kOpenLoading = 1,
  kOpenError = 2,
  kOpenConnecting = 3,
  kOpenBuffering = 4,
};

struct StreamStatus {
  int32_t openState = kOpenLoading;
  uint32_t percentBuffered = 0;
  bool starving = false;
};

class IChannel {
 public:
  virtual ~IChannel() = default;
  virtual HRESULT Stop() = 0;
  virtual HRESULT SetPaused(bool paused) = 0;
  virtual HRESULT GetPaused(bool& paused) = 0;
  virtual HRESULT SetMute(bool mute) = 0;
  // Loop-normal when true, loop-off when false.
  virtual HRESULT SetLoop(bool loop) = 0;
  // 0.0 to 1.0.
  virtual HRESULT SetVolume(float volume) = 0;
  virtual HRESULT GetPositionMs(uint32_t& position) = 0;
  virtual HRESULT IsPlaying(bool& playing) = 0;
};

class ISound {
 public:
  virtual ~ISound() = default;
  virtual HRESULT GetOpenState(StreamStatus& status) = 0;
  virtual HRESULT GetLengthMs(uint32_t& length) = 0;
  // Stops its channel and frees the sound; the handle is gone afterwards.
  virtual void Release() = 0;
};

class IAudioSystem {
 public:
  virtual ~IAudioSystem() = default;
  virtual HRESULT GetVersion(uint32_t& version) = 0;
  virtual HRESULT Init(int32_t channels) = 0;
  virtual HRESULT SetStreamBufferSize(uint32_t rawBytes) = 0;
  // Starts opening `name` (a file name or an http/https URL) and returns at
  // once; the sound's open state tells when it can play.
  virtual HRESULT CreateStream(const char* name, ISound** sound) = 0;
  // Fails while the sound is not ready or when no channel is free.
  virtual HRESULT PlaySound(ISound* sound, bool paused, IChannel** channel) = 0;
  virtual HRESULT Update() = 0;
  // Stops every channel, frees every sound and the output.
  virtual void Close() = 0;
};

}  // namespace platform::audio
