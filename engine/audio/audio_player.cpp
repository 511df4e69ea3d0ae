/*
 * Plays one music stream and several effects, one sound and channel pair per slot, through a
 * system made by the player's factory. The play calls only open streams into slots. AudioPoll, run
 * each frame, starts a channel once a stream can play, frees failed slots, applies music pause and
 * resume requests and raises music update events. Without a system from AudioInit, the play calls
 * return S_OK and do nothing.
 */
#include "engine/audio/audio_player.h"

namespace VL3D {

using platform::audio::IChannel;
using platform::audio::ISound;
using platform::audio::StreamStatus;

HRESULT AudioInit(AudioPlayer& player) {
  // Any earlier system is shut down first, so a second call starts afresh.
  AudioShutdown(player);
  player.system_ = player.factory_ ? player.factory_() : nullptr;
  if (player.system_ == nullptr) return E_FAIL;
  HRESULT result = S_OK;
  uint32_t version = 0;
  // A failed or too old version check does not stop the remaining steps. A later failure only
  // turns the result into E_FAIL.
  if (Failed(player.system_->GetVersion(version))) {
    result = E_FAIL;
  } else if (version < platform::audio::kMinimumVersion) {
    result = E_UNEXPECTED;
  }
  if (Failed(player.system_->Init(AudioPlayer::kSlotCount))) result = E_FAIL;
  if (Failed(player.system_->SetStreamBufferSize(AudioPlayer::kStreamBufferBytes))) result = E_FAIL;
  // A system that failed any step is not kept half started: later calls see
  // no system rather than one that never came up.
  if (Failed(result)) {
    player.system_->Close();
    player.system_.reset();
  }
  return result;
}

void AudioShutdown(AudioPlayer& player) {
  if (player.system_ == nullptr) {
    player.musicState_ = kMusicNone;
    return;
  }
  // Every slot is freed before the system closes.
  for (int slot = 0; slot < AudioPlayer::kSlotCount; ++slot) player.FreeSlot(slot);
  player.system_->Close();
  player.system_.reset();
  player.musicState_ = kMusicNone;
}

void AudioPlayer::FreeSlot(int slot) {
  // The channel stops before its sound is released. Both pointers are cleared so the slot reads as
  // free.
  if (channels_[slot] != nullptr) channels_[slot]->Stop();
  if (sounds_[slot] != nullptr) sounds_[slot]->Release();
  channels_[slot] = nullptr;
  sounds_[slot] = nullptr;
}

HRESULT AudioPlayMusic(AudioPlayer& player, const char* file) {
  if (player.system_ == nullptr) return S_OK;
  // The old music is freed first, so a null file just stops the music, without a stopped event.
  player.FreeSlot(AudioPlayer::kMusicSlot);
  player.musicState_ = kMusicNone;
  if (file == nullptr) return S_OK;
  ISound* sound = nullptr;
  if (Failed(player.system_->CreateStream(file, &sound)) || sound == nullptr) return E_FAIL;
  player.sounds_[AudioPlayer::kMusicSlot] = sound;
  player.musicState_ = kMusicOpening;
  return S_OK;
}

HRESULT AudioPlaySound(AudioPlayer& player, const char* file) {
  if (file == nullptr) return E_HANDLE;
  if (player.system_ == nullptr) return S_OK;
  // Effects search from slot 1 and get E_OUTOFMEMORY when every such slot holds a sound. Playback
  // starts later in AudioPoll.
  int slot = 1;
  while (slot < AudioPlayer::kSlotCount && player.sounds_[slot] != nullptr) ++slot;
  if (slot == AudioPlayer::kSlotCount) return E_OUTOFMEMORY;
  ISound* sound = nullptr;
  if (Failed(player.system_->CreateStream(file, &sound)) || sound == nullptr) return E_FAIL;
  player.sounds_[slot] = sound;
  return S_OK;
}

bool AudioStopMusic(AudioPlayer& player, bool report) {
  if (player.system_ == nullptr || player.sounds_[AudioPlayer::kMusicSlot] == nullptr) return false;
  player.FreeSlot(AudioPlayer::kMusicSlot);
  player.musicState_ = kMusicNone;
  if (report) player.Raise("%s", "stopped");
  return true;
}

// Only records the request, which ReportMusic applies on the next poll. Returns false unless the
// music is playing for a pause, or paused for a resume.
bool AudioPlayer::PauseMusic(bool pause) {
  if (pause && musicState_ == kMusicPlaying) {
    musicState_ = kMusicPauseRequested;
    return true;
  }
  if (!pause && musicState_ == kMusicPaused) {
    musicState_ = kMusicResumeRequested;
    return true;
  }
  return false;
}

void AudioPlayer::SetMusicLoopMode(bool loop) {
  // Kept so a channel started later gets the same mode.
  musicLoop_ = loop;
  if (channels_[kMusicSlot] != nullptr) channels_[kMusicSlot]->SetLoop(loop);
}

bool AudioPlayer::SetMusicVolume(float volume) {
  // False until AudioPoll has started the music's channel.
  if (channels_[kMusicSlot] == nullptr) return false;
  channels_[kMusicSlot]->SetVolume(volume);
  return true;
}

// Returns false when the slot was freed. Without a channel it tries to start one, and true then
// means started or still waiting.
bool AudioPlayer::PollSlot(int slot) {
  ISound* sound = sounds_[slot];
  if (channels_[slot] == nullptr) {
    IChannel* channel = nullptr;
    if (Succeeded(system_->PlaySound(sound, false, &channel)) && channel != nullptr) {
      channels_[slot] = channel;
      if (slot == kMusicSlot) channel->SetLoop(musicLoop_);
      return true;
    }
    // An effect whose stream can never open would hold its slot for good.
    StreamStatus status;
    if (slot != kMusicSlot && Succeeded(sound->GetOpenState(status)) &&
        status.openState == platform::audio::kOpenError) {
      FreeSlot(slot);
      return false;
    }
    return true;  // not ready yet: tried again next frame
  }
  IChannel* channel = channels_[slot];
  StreamStatus status;
  bool paused = false;
  // A failed query, or a stream back in loading while not paused, frees the slot. The channel is
  // muted while the stream starves.
  if (Failed(sound->GetOpenState(status)) || Failed(channel->GetPaused(paused)) ||
      Failed(channel->SetMute(status.starving)) ||
      (status.openState == platform::audio::kOpenLoading && !paused)) {
    FreeSlot(slot);
    return false;
  }
  return true;
}

void AudioPoll(AudioPlayer& player) {
  if (player.system_ == nullptr) return;
  for (int slot = 0; slot < AudioPlayer::kSlotCount; ++slot) {
    if (player.sounds_[slot] == nullptr) continue;
    // No event is raised when the music state is already none.
    if (!player.PollSlot(slot) && slot == AudioPlayer::kMusicSlot && player.musicState_ != kMusicNone) {
      // The music ended by itself (or its channel went): the scripts hear
      // of it as of a stop, and a pause request no longer applies.
      player.musicState_ = kMusicNone;
      player.Raise("%s", "stopped");
    }
  }
  // Skipped once the music slot was freed above.
  if (player.sounds_[AudioPlayer::kMusicSlot] != nullptr) player.ReportMusic();
  // Opening turns to playing on the first poll that finds the music's channel.
  if (player.musicState_ == kMusicOpening && player.channels_[AudioPlayer::kMusicSlot] != nullptr)
    player.musicState_ = kMusicPlaying;
  player.system_->Update();
}

void AudioPlayer::ReportMusic() {
  ISound* sound = sounds_[kMusicSlot];
  IChannel* channel = channels_[kMusicSlot];
  StreamStatus status;
  uint32_t length = 0;
  sound->GetOpenState(status);
  sound->GetLengthMs(length);
  bool paused = false, playing = false;
  uint32_t position = 0;
  if (channel != nullptr) {
    if (musicState_ == kMusicPauseRequested) {
      channel->SetPaused(true);
      musicState_ = kMusicPaused;
    } else if (musicState_ == kMusicResumeRequested) {
      channel->SetPaused(false);
      musicState_ = kMusicPlaying;
    }
    channel->GetPaused(paused);
    channel->SetMute(status.starving);
    channel->GetPositionMs(position);
    channel->IsPlaying(playing);
  }
  // Open states win over channel states, so a paused stream that is loading reports loading.
  // "noplay" means no channel and no listed open state.
  const char* word = "noplay";
  if (status.openState == platform::audio::kOpenConnecting) {
    word = "connecting";
  } else if (status.openState == platform::audio::kOpenLoading) {
    word = "loading";
  } else if (status.openState == platform::audio::kOpenError) {
    word = "loaderror";
  } else if (paused) {
    word = "paused";
  } else if (playing) {
    word = "playing";
  } else if (channel != nullptr) {
    word = "stopped";
  }
  Raise("%s%d%d%d", word, static_cast<int32_t>(position), static_cast<int32_t>(length),
        static_cast<int32_t>(status.percentBuffered));
}

void AudioPlayer::Raise(const char* format, const char* word, int32_t position, int32_t length,
                        int32_t percent) {
  // Without an event sink every report is dropped.
  if (events_ == nullptr) return;
  events_->RaiseEvent(ScriptEvents::kMusicUpdate, format, word, position, length, percent);
}

}  // namespace VL3D
