// A sound system whose streams and channels the test drives by hand: a
// stream's open state is set directly, a channel can be made to end, and
// every call is counted.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio_system.h"

namespace orv_test {

using namespace platform::audio;

// Once live is false, every call returns E_HANDLE. Tests set live to false to make a channel end
// by itself.
struct FakeChannel : IChannel {
  bool live = true, paused = false, mute = false, loop = false;
  float volume = 1.0f;
  uint32_t position = 0;
  // A helper with no override, for checking liveness without changing anything.
  HRESULT Check() const { return live ? S_OK : E_HANDLE; }
  // Stop ends the channel, so a second Stop fails.
  HRESULT Stop() override { return live ? (live = false, S_OK) : E_HANDLE; }
  HRESULT SetPaused(bool p) override { return live ? (paused = p, S_OK) : E_HANDLE; }
  HRESULT GetPaused(bool& p) override { return live ? (p = paused, S_OK) : E_HANDLE; }
  HRESULT SetMute(bool m) override { return live ? (mute = m, S_OK) : E_HANDLE; }
  HRESULT SetLoop(bool l) override { return live ? (loop = l, S_OK) : E_HANDLE; }
  HRESULT SetVolume(float v) override { return live ? (volume = v, S_OK) : E_HANDLE; }
  HRESULT GetPositionMs(uint32_t& p) override { return live ? (p = position, S_OK) : E_HANDLE; }
  // Any live channel reports that it is playing. An ended stream is signalled only through live.
  HRESULT IsPlaying(bool& p) override { return live ? (p = true, S_OK) : E_HANDLE; }
};

struct FakeSound : ISound {
  std::string name;
  StreamStatus status;
  uint32_t length = 1000;
  bool released = false;
  std::shared_ptr<int> releases;  // the system's count, which outlives it
  std::unique_ptr<FakeChannel> channel;
  HRESULT GetOpenState(StreamStatus& s) override { return s = status, S_OK; }
  HRESULT GetLengthMs(uint32_t& l) override { return l = length, S_OK; }
  // Release only marks the sound and counts the release. The object stays in the system's sounds
  // vector, so tests can still read it afterwards.
  void Release() override {
    released = true;
    if (releases) ++*releases;
  }
};

struct FakeAudioSystem : IAudioSystem {
  uint32_t version = 0x42803;
  HRESULT initResult = S_OK, bufferResult = S_OK, versionResult = S_OK;
  int calls = 0;
  // Shared pointers, so a test can copy them and read them after the player has destroyed the
  // system.
  std::shared_ptr<int> releases = std::make_shared<int>(0);
  std::shared_ptr<bool> closed = std::make_shared<bool>(false);
  std::vector<std::unique_ptr<FakeSound>> sounds;

  // The comma expression counts the call and writes the version even when versionResult is a
  // failure.
  HRESULT GetVersion(uint32_t& v) override { return ++calls, v = version, versionResult; }
  HRESULT Init(int32_t) override { return ++calls, initResult; }
  HRESULT SetStreamBufferSize(uint32_t) override { return ++calls, bufferResult; }
  HRESULT CreateStream(const char* name, ISound** sound) override {
    ++calls;
    sounds.push_back(std::make_unique<FakeSound>());
    sounds.back()->name = name;
    sounds.back()->releases = releases;
    *sound = sounds.back().get();
    return S_OK;
  }
  HRESULT PlaySound(ISound* s, bool paused, IChannel** channel) override {
    ++calls;
    auto* sound = static_cast<FakeSound*>(s);
    // A channel is created only for a stream that is unreleased and marked kOpenReady by the test.
    if (sound->released || sound->status.openState != kOpenReady) return E_FAIL;
    sound->channel = std::make_unique<FakeChannel>();
    sound->channel->paused = paused;
    *channel = sound->channel.get();
    return S_OK;
  }
  HRESULT Update() override { return ++calls, S_OK; }
  void Close() override { *closed = true; }

  // Assumes at least one stream was created.
  FakeSound* Last() { return sounds.back().get(); }
};

}  // namespace orv_test
