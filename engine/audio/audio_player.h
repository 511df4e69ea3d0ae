// The engine's audio: one music stream (slot 0) and up to five sound effects
// (slots 1 to 5) on a sound system. Every file opens as a stream without
// blocking; the poll, once per frame on the game thread, starts streams once
// they can play, frees finished ones, carries out pause and resume requests
// and reports the music's state to the scripts with "MUSIC_UPDATE".
#pragma once
#include <cstdint>
#include <functional>
#include <memory>

#include "engine/script/host/registry_names.h"
#include "engine/script/host/script_events.h"
#include "platform/audio/audio_system.h"

namespace VL3D {

enum MusicState : uint32_t {
  kMusicNone = 0,
  kMusicOpening = 1,
  kMusicPaused = 2,
  kMusicPauseRequested = 3,
  kMusicResumeRequested = 4,
  kMusicPlaying = 5,
};

class AudioPlayer;

// E_FAIL when a step failed, E_UNEXPECTED when the system is too old; the
// system is then let go, and every later call finds no system.
HRESULT AudioInit(AudioPlayer& player);
void AudioShutdown(AudioPlayer& player);
HRESULT AudioPlayMusic(AudioPlayer& player, const char* file);
HRESULT AudioPlaySound(AudioPlayer& player, const char* file);
// True when there was music to stop.
bool AudioStopMusic(AudioPlayer& player, bool report);
// Once per frame on the game thread.
void AudioPoll(AudioPlayer& player);

using AudioSystemFactory = std::function<std::unique_ptr<platform::audio::IAudioSystem>()>;

class AudioPlayer {
 public:
  static constexpr int kSlotCount = 6;
  static constexpr int kMusicSlot = 0;
  static constexpr uint32_t kStreamBufferBytes = 262144;

  explicit AudioPlayer(AudioSystemFactory factory) : factory_(std::move(factory)) {}
  ~AudioPlayer() { AudioShutdown(*this); }
  AudioPlayer(const AudioPlayer&) = delete;
  AudioPlayer& operator=(const AudioPlayer&) = delete;

  // Where "MUSIC_UPDATE" goes; null raises nothing.
  void SetEvents(IScriptEvents* events) { events_ = events; }

  bool HasSystem() const { return system_ != nullptr; }

  // A pause (true) or resume (false) request; false when the music is not in
  // a state that takes it.
  bool PauseMusic(bool pause);
  void SetMusicLoopMode(bool loop);
  // False when no music channel exists to take it.
  bool SetMusicVolume(float volume);

  uint32_t MusicState() const { return musicState_; }
  bool MusicLoop() const { return musicLoop_; }
  bool SlotHasSound(int slot) const { return sounds_[slot] != nullptr; }
  bool SlotHasChannel(int slot) const { return channels_[slot] != nullptr; }

 private:
  friend HRESULT AudioInit(AudioPlayer&);
  friend void AudioShutdown(AudioPlayer&);
  friend HRESULT AudioPlayMusic(AudioPlayer&, const char*);
  friend HRESULT AudioPlaySound(AudioPlayer&, const char*);
  friend bool AudioStopMusic(AudioPlayer&, bool);
  friend void AudioPoll(AudioPlayer&);

  void FreeSlot(int slot);
  // Starts or checks the stream of one slot; false when the slot was freed.
  bool PollSlot(int slot);
  void ReportMusic();
  void Raise(const char* format, const char* word, int32_t position = 0, int32_t length = 0,
             int32_t percent = 0);

  AudioSystemFactory factory_;
  IScriptEvents* events_ = nullptr;
  std::unique_ptr<platform::audio::IAudioSystem> system_;
  platform::audio::ISound* sounds_[kSlotCount] = {};
  platform::audio::IChannel* channels_[kSlotCount] = {};
  uint32_t musicState_ = kMusicNone;
  bool musicLoop_ = false;
};

}  // namespace VL3D
