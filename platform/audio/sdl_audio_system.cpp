/*
 * Plays sounds through one SDL output device and mixes every live voice in the device callback.
 * CreateStream starts a thread per sound. That thread fetches the bytes through the opener,
 * decodes them and converts them to stereo at kMixRate, then publishes them through the StreamData
 * state. PlaySound then attaches a single channel to a ready sound. The mutex mix_ is shared by
 * the callback, each channel and the sound list, so a sound leaves the list before it is
 * destroyed, and its opening thread is cancelled and parked until Update or Close joins it. Init
 * must succeed before streams can be created.
 */
#include "platform/audio/sdl_audio_system.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <list>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio/audio_driver_choice.h"
#include "platform/audio/mixer.h"
#include "platform/audio/pcm_decoder.h"

namespace platform::audio {
namespace {

constexpr uint32_t kVersion = 0x42803;
// Frames per device callback; at 44,100 Hz, 1,024 frames is about 23 ms of sound.
constexpr uint16_t kOutputFrames = 1024;

bool StartsWithNoCase(const std::string& text, const char* prefix) {
  const size_t n = std::char_traits<char>::length(prefix);
  if (text.size() < n) return false;
  for (size_t i = 0; i < n; ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != prefix[i]) return false;
  }
  return true;
}

// What the opening thread fills; the frames are set before the state turns
// ready and never change afterwards.
struct StreamData {
  // Starts as connecting (web names) or loading and ends as ready or error; stores use release and
  // reads use acquire, so a reader that sees ready also sees frames.
  std::atomic<int32_t> openState{kOpenLoading};
  // Nonzero once the sound is retired; the opener and the decoder are handed it to poll.
  std::atomic<int32_t> cancel{0};
  // Set last by the opening thread, so Update joins only threads that have nothing left to do but
  // return.
  std::atomic<bool> finished{false};
  std::vector<int16_t> frames;  // stereo at kMixRate
};

class SdlAudioSystem;

class SdlChannel final : public IChannel {
 public:
  // Keeps a pointer to the sound's frames; the channel is owned by the sound, which shares the
  // StreamData holding them, so they outlive the voice.
  SdlChannel(std::mutex& mix, const std::vector<int16_t>& frames) : mix_(mix) { voice_.frames = &frames; }

  // After Stop, every call on this channel returns E_HANDLE, since both helpers check live.
  HRESULT Stop() override {
    return Change([](MixVoice& v) { v.live = false; });
  }
  HRESULT SetPaused(bool paused) override {
    return Change([paused](MixVoice& v) { v.paused = paused; });
  }
  HRESULT GetPaused(bool& paused) override {
    return Read([&](const MixVoice& v) { paused = v.paused; });
  }
  HRESULT SetMute(bool mute) override {
    return Change([mute](MixVoice& v) { v.mute = mute; });
  }
  HRESULT SetLoop(bool loop) override {
    return Change([loop](MixVoice& v) { v.loop = loop; });
  }
  HRESULT SetVolume(float volume) override {
    return Change([volume](MixVoice& v) { v.volume = std::clamp(volume, 0.0f, 1.0f); });
  }
  // The position is halved like the frame count in GetLengthMs, then scaled: 88,200 becomes 44,100
  // frames, which is 1,000 ms.
  HRESULT GetPositionMs(uint32_t& position) override {
    return Read(
        [&](const MixVoice& v) { position = static_cast<uint32_t>(v.position / 2 * 1000 / kMixRate); });
  }
  HRESULT IsPlaying(bool& playing) override {
    return Read([&](const MixVoice& v) { playing = v.live; });
  }

  // Under the mixer's lock.
  MixVoice& Voice() { return voice_; }

 private:
  // Both helpers take the mixer's lock, so a change never lands in the middle of a mix pass, and
  // both refuse a voice that is no longer live.
  template <typename F>
  HRESULT Change(F f) {
    std::lock_guard lock(mix_);
    if (!voice_.live) return E_HANDLE;
    f(voice_);
    return S_OK;
  }
  template <typename F>
  HRESULT Read(F f) {
    std::lock_guard lock(mix_);
    if (!voice_.live) return E_HANDLE;
    f(voice_);
    return S_OK;
  }

  std::mutex& mix_;
  MixVoice voice_;
};

class SdlSound final : public ISound {
 public:
  SdlSound(SdlAudioSystem& system, std::shared_ptr<StreamData> data)
      : data_(std::move(data)), system_(system) {}

  HRESULT GetOpenState(StreamStatus& status) override {
    status.openState = data_->openState.load(std::memory_order_acquire);
    // Sounds are decoded whole, so buffering is all or nothing.
    status.percentBuffered = status.openState == kOpenReady ? 100 : 0;
    status.starving = false;
    return S_OK;
  }
  HRESULT GetLengthMs(uint32_t& length) override {
    length = 0;
    if (data_->openState.load(std::memory_order_acquire) != kOpenReady) return E_FAIL;
    // Two samples per frame: 441,000 samples are 220,500 frames, which at 44,100 Hz is 5,000 ms.
    length = static_cast<uint32_t>(static_cast<uint64_t>(data_->frames.size() / 2) * 1000 / kMixRate);
    return S_OK;
  }
  void Release() override;

  std::shared_ptr<StreamData> data_;
  // At most one voice per sound; PlaySound replaces it under the mixer's lock.
  std::unique_ptr<SdlChannel> channel;
  // Retire moves this out before the sound is destroyed, since destroying a joinable std::thread
  // terminates the program.
  std::thread opener;

 private:
  SdlAudioSystem& system_;
};

class SdlAudioSystem final : public IAudioSystem {
 public:
  explicit SdlAudioSystem(StreamOpener opener) : opener_(std::move(opener)) {}
  ~SdlAudioSystem() override { Close(); }

  HRESULT GetVersion(uint32_t& version) override {
    version = kVersion;
    return S_OK;
  }

  HRESULT Init(int32_t channels) override {
    // A second Init on an open device changes nothing, maxChannels_ included.
    if (device_ != 0) return S_OK;
    const char* configured = std::getenv("SDL_AUDIODRIVER");
    const std::string driver = ChooseAudioDriver(configured, ProbeSoundOutputs());
    const bool configuredDriver = configured != nullptr && *configured != '\0';
    // The notice is printed only when the dummy driver was picked for us rather than asked for
    // through SDL_AUDIODRIVER.
    if (!configuredDriver && driver == kDummyAudioDriver) {
      std::fprintf(stderr, "audio: no sound card or sound server; sound is off\n");
    }
    std::string why;
    if (!OpenOutput(driver, &why)) {
      // A failed driver falls back to dummy so the game still runs silently; Init fails only when
      // dummy was the choice or also fails.
      if (driver == kDummyAudioDriver || !OpenOutput(kDummyAudioDriver, nullptr)) {
        std::fprintf(stderr, "audio: no output (%s)\n", why.c_str());
        return E_FAIL;
      }
      std::fprintf(stderr, "audio: no output device opened (%s); sound is off\n", why.c_str());
    }
    // Init(0) still allows one voice.
    maxChannels_ = std::max(channels, 1);
    // Unpausing starts the Fill callback.
    SDL_PauseAudioDevice(device_, 0);
    return S_OK;
  }

  // Starts SDL's audio on the driver ("" for SDL's own order) and opens the
  // default device; false (with SDL's reason) and nothing open on failure.
  bool OpenOutput(const std::string& driver, std::string* why) {
    if (driver.empty()) {
      // SDL reads the driver hint when the subsystem starts, so the hint is set first; the
      // override priority makes it win over the environment variable.
      SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    } else {
      SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, driver.c_str(), SDL_HINT_OVERRIDE);
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      if (why != nullptr) *why = SDL_GetError();
      return false;
    }
    SDL_AudioSpec want{};
    want.freq = kMixRate;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = kOutputFrames;
    want.callback = &SdlAudioSystem::Fill;
    want.userdata = this;
    SDL_AudioSpec have{};
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device_ == 0) {
      if (why != nullptr) *why = SDL_GetError();
      // Quitting the subsystem lets a retry with another driver start from scratch.
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      return false;
    }
    return true;
  }

  // The size is ignored, because sounds are decoded whole rather than streamed.
  HRESULT SetStreamBufferSize(uint32_t rawBytes) override { return device_ != 0 ? S_OK : E_FAIL; }

  HRESULT CreateStream(const char* name, ISound** sound) override {
    if (sound == nullptr) return E_POINTER;
    *sound = nullptr;
    if (device_ == 0 || name == nullptr || *name == '\0') return E_FAIL;
    auto data = std::make_shared<StreamData>();
    std::string text(name);
    // Set before the thread starts, so a caller never sees the default loading state for a web
    // name.
    data->openState.store(IsWebStreamName(text) ? kOpenConnecting : kOpenLoading, std::memory_order_release);
    auto owned = std::make_unique<SdlSound>(*this, data);
    // The thread captures only the shared data and copies of the name and the opener, never the
    // sound or the system, so it may outlive both.
    owned->opener = std::thread([data, text, opener = opener_] { OpenStream(*data, text, opener); });
    *sound = owned.get();
    // Added under the lock because Fill walks sounds_.
    std::lock_guard lock(mix_);
    sounds_.push_back(std::move(owned));
    return S_OK;
  }

  HRESULT PlaySound(ISound* handle, bool paused, IChannel** channel) override {
    if (channel == nullptr) return E_POINTER;
    *channel = nullptr;
    SdlSound* sound = Find(handle);
    if (sound == nullptr) return E_HANDLE;
    // Only a ready sound can play; until then PlaySound fails instead of waiting.
    if (sound->data_->openState.load(std::memory_order_acquire) != kOpenReady) return E_FAIL;
    std::lock_guard lock(mix_);
    size_t live = 0;
    // Live voices of every sound count against the limit from Init: with Init(1) and one voice
    // playing, a second PlaySound fails.
    for (const auto& s : sounds_) live += s->channel != nullptr && s->channel->Voice().live;
    if (live >= static_cast<size_t>(maxChannels_)) return E_FAIL;
    // Replacing the channel under the lock keeps Fill from mixing a voice while it is destroyed.
    sound->channel = std::make_unique<SdlChannel>(mix_, sound->data_->frames);
    MixVoice& voice = sound->channel->Voice();
    voice.live = true;
    voice.paused = paused;
    *channel = sound->channel.get();
    return S_OK;
  }

  HRESULT Update() override {
    // Opening threads of released sounds are joined once they have ended.
    for (auto it = retired_.begin(); it != retired_.end();) {
      // Joining only finished threads keeps the game thread from waiting on a slow download.
      if (it->second->finished.load(std::memory_order_acquire)) {
        it->first.join();
        it = retired_.erase(it);
      } else {
        ++it;
      }
    }
    return device_ != 0 ? S_OK : E_FAIL;
  }

  void Close() override {
    // Pausing first stops further callbacks before the list is emptied.
    if (device_ != 0) SDL_PauseAudioDevice(device_, 1);
    std::vector<std::unique_ptr<SdlSound>> sounds;
    {
      std::lock_guard lock(mix_);
      // Sounds are moved out under the lock and retired after it, so no opener is joined while
      // mix_ is held.
      for (auto& s : sounds_) sounds.push_back(std::move(s));
      sounds_.clear();
    }
    for (auto& s : sounds) Retire(*s);
    // Unlike Update, Close waits for every opening thread; the cancel flag asks each one to end
    // soon.
    for (auto& [thread, data] : retired_) thread.join();
    retired_.clear();
    // Close runs from both the caller and the destructor; this check makes the second run skip the
    // device.
    if (device_ != 0) {
      SDL_CloseAudioDevice(device_);
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      device_ = 0;
    }
  }

  void ReleaseSound(SdlSound* sound) {
    std::unique_ptr<SdlSound> owned;
    {
      std::lock_guard lock(mix_);
      auto it =
          std::find_if(sounds_.begin(), sounds_.end(), [sound](const auto& s) { return s.get() == sound; });
      // A pointer that is unknown or already released is ignored.
      if (it == sounds_.end()) return;
      owned = std::move(*it);
      sounds_.erase(it);
    }
    // owned is destroyed when the function returns, outside the lock.
    Retire(*owned);
  }

 private:
  static void OpenStream(StreamData& data, const std::string& name, const StreamOpener& opener) {
    std::string bytes;
    PcmData pcm;
    // Without an opener, every stream ends in the error state.
    HRESULT hr = opener ? opener(name, data.cancel, bytes) : E_FAIL;
    // Cancellation is checked after each long step, so a retired sound skips decoding and stores
    // no frames.
    if (Succeeded(hr) && !(data.cancel.load(std::memory_order_acquire) != 0)) {
      data.openState.store(kOpenLoading, std::memory_order_release);
      hr = DecodePcm(bytes, pcm, &data.cancel);
    }
    if (Succeeded(hr) && !(data.cancel.load(std::memory_order_acquire) != 0)) {
      // frames is written before ready is stored, and nothing writes it after that.
      data.frames = ToStereoAtRate(pcm, kMixRate);
      // An empty conversion counts as an error, so PlaySound never starts a voice with nothing to
      // play.
      data.openState.store(data.frames.empty() ? kOpenError : kOpenReady, std::memory_order_release);
    } else {
      data.openState.store(kOpenError, std::memory_order_release);
    }
    data.finished.store(true, std::memory_order_release);
  }

  SdlSound* Find(ISound* handle) {
    std::lock_guard lock(mix_);
    for (const auto& s : sounds_) {
      if (s.get() == handle) return s.get();
    }
    return nullptr;
  }

  // The sound is no longer reachable by the mixer; its opening thread is told
  // to stop and joined later.
  void Retire(SdlSound& sound) {
    // The StreamData stays alive through retired_'s shared pointer for as long as the thread may
    // still write to it.
    sound.data_->cancel.store(1, std::memory_order_release);
    if (sound.opener.joinable()) retired_.emplace_back(std::move(sound.opener), sound.data_);
  }

  // Runs on SDL's audio thread with length in bytes: 1,024 stereo frames of 16-bit samples are
  // 4,096 bytes, which is 2,048 samples.
  static void Fill(void* user, Uint8* stream, int length) {
    auto* self = static_cast<SdlAudioSystem*>(user);
    auto* out = reinterpret_cast<int16_t*>(stream);
    const size_t samples = static_cast<size_t>(length) / sizeof(int16_t);
    // Because mix_ is held through the whole pass, a channel call waits at most one mix.
    std::lock_guard lock(self->mix_);
    // Voices are summed in 32-bit ints, which hold several 16-bit voices without wrapping;
    // ClampToPcm then writes the device buffer.
    self->scratch_.assign(samples, 0);
    for (const auto& s : self->sounds_) {
      if (s->channel != nullptr) MixVoiceInto(s->channel->Voice(), self->scratch_.data(), samples);
    }
    ClampToPcm(self->scratch_.data(), out, samples);
  }

  StreamOpener opener_;
  SDL_AudioDeviceID device_ = 0;
  int32_t maxChannels_ = 1;
  // Guards the sound list and every voice; held by the output callback while it mixes.
  std::mutex mix_;
  std::vector<std::unique_ptr<SdlSound>> sounds_;
  // Reused by every callback, so it allocates only when a callback asks for more samples than
  // before.
  std::vector<int32_t> scratch_;
  // Opening threads of released sounds, paired with the data they write, until Update or Close
  // joins them.
  std::list<std::pair<std::thread, std::shared_ptr<StreamData>>> retired_;
};

void SdlSound::Release() {
  // The system destroys this object, so nothing may touch it after the call.
  system_.ReleaseSound(this);
}

}  // namespace

bool IsWebStreamName(const std::string& name) {
  return StartsWithNoCase(name, "http://") || StartsWithNoCase(name, "https://");
}

std::unique_ptr<IAudioSystem> CreateSdlAudioSystem(StreamOpener opener) {
  return std::make_unique<SdlAudioSystem>(std::move(opener));
}

}  // namespace platform::audio
