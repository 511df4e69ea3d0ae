// The game's answers to the music script functions.
#include "client/game/script_client_services.h"

#include <gtest/gtest.h>

#include "tests/engine/audio/fake_audio_system.h"

namespace {

using namespace orv_test;
using VL3D::AudioPlayer;
using VL3D::Game::CVLBaseGame;
using VL3D::Game::GameScriptClientServices;

// SetMusicVolume is refused in every state but one: no audio system before AudioInit, no music
// before AudioPlayMusic, a stream still connecting with no channel, and music stopped again.
TEST(ScriptClientServices, SetMusicVolumeIsTrueOnlyWhenAMusicChannelTakesIt) {
  CVLBaseGame game;
  FakeAudioSystem* fake = nullptr;
  // The factory hands the test the fake system it builds, so the test can reach the sounds it
  // plays later.
  AudioPlayer player{[&] {
    auto system = std::make_unique<FakeAudioSystem>();
    fake = system.get();
    return system;
  }};
  GameScriptClientServices services(game, player, nullptr);

  EXPECT_FALSE(services.SetMusicVolume(0.5f)) << "no sound system";
  ASSERT_EQ(AudioInit(player), S_OK);
  EXPECT_FALSE(services.SetMusicVolume(0.5f)) << "no music";
  ASSERT_EQ(AudioPlayMusic(player, "a.ogg"), S_OK);
  FakeSound* music = fake->Last();
  music->status.openState = kOpenConnecting;
  EXPECT_FALSE(services.SetMusicVolume(0.5f)) << "music still opening: no channel yet";

  music->status.openState = kOpenReady;
  // The poll after the stream turns ready is what gives the music its channel; without it the
  // volume would still be refused.
  AudioPoll(player);
  ASSERT_NE(music->channel, nullptr);
  EXPECT_TRUE(services.SetMusicVolume(0.25f));
  EXPECT_FLOAT_EQ(music->channel->volume, 0.25f);

  AudioStopMusic(player, false);
  EXPECT_FALSE(services.SetMusicVolume(0.5f)) << "music stopped";
}

}  // namespace
