// The frame's audio slot: start, stop and the per-frame poll of the player.
#pragma once
#include "engine/audio/audio_player.h"
#include "engine/frame/game_subsystems.h"

namespace VL3D::Game {

class GameAudio : public IGameAudio {
 public:
  explicit GameAudio(AudioPlayer& player) : player_(player) {}
  HRESULT Start() override { return AudioInit(player_); }
  void Stop() override { AudioShutdown(player_); }
  void PollMusic() override { AudioPoll(player_); }

 private:
  AudioPlayer& player_;
};

}  // namespace VL3D::Game
