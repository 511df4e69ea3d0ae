/*
 * Drives AudioPlayer against FakeAudioSystem: the fixture's factory hands the player a fresh fake
 * and keeps a raw pointer to it in fake, so a test can set a stream's open state or end a channel
 * by hand, call AudioPoll, and read the MUSIC_UPDATE lines that land in RecordingEvents. The music
 * tests walk the state words connecting, loading, playing, paused, loaderror and stopped. The
 * effect tests fill the five effect slots and watch them free themselves. The start tests check
 * that each listed failed start leaves no system, and that later calls then do nothing.
 */
#include "engine/audio/audio_player.h"

#include <gtest/gtest.h>

#include "tests/engine/audio/fake_audio_system.h"
#include "tests/support/recording_events.h"

namespace {

using namespace orv_test;
using VL3D::AudioPlayer;

class AudioPlayerTest : public ::testing::Test {
 protected:
  // Events are wired before AudioInit. An ASSERT failure in SetUp keeps the test body from
  // running.
  void SetUp() override {
    player.SetEvents(&events);
    ASSERT_EQ(AudioInit(player), S_OK);
  }
  // The lines raised by one poll.
  std::vector<std::string> PollLines() {
    // Clearing first means the result holds only what this one poll raised.
    events.raised.clear();
    AudioPoll(player);
    return EventLines(events);
  }

  // Declared before player, so this null initializer runs first and cannot overwrite the pointer
  // the factory stores, whenever the factory is called.
  FakeAudioSystem* fake = nullptr;
  // The factory gives ownership of the fake to the player and keeps only a raw pointer for the
  // test to steer.
  AudioPlayer player{[this] {
    auto system = std::make_unique<FakeAudioSystem>();
    fake = system.get();
    return system;
  }};
  RecordingEvents events;
};

TEST_F(AudioPlayerTest, MusicStatusWordsFollowTheStreamAndRequests) {
  ASSERT_EQ(AudioPlayMusic(player, "Content\\music\\home.ogg"), S_OK);
  EXPECT_EQ(player.MusicState(), VL3D::kMusicOpening);
  FakeSound* music = fake->Last();

  music->status.openState = kOpenConnecting;
  // The fields are the state word, then d: position, d: length (FakeSound's default 1000) and d:
  // the second field of the stream status, which is still 0 here.
  EXPECT_EQ(PollLines(), std::vector<std::string>{"MUSIC_UPDATE s:connecting d:0 d:1000 d:0"});
  EXPECT_FALSE(player.PauseMusic(true)) << "still opening";
  music->status.openState = kOpenLoading;
  EXPECT_EQ(PollLines(), std::vector<std::string>{"MUSIC_UPDATE s:loading d:0 d:1000 d:0"});
  EXPECT_EQ(player.MusicState(), VL3D::kMusicOpening);

  // Setting the second field to 100 is what turns the last d: into 100 from here on.
  music->status = {kOpenReady, 100, false};
  EXPECT_EQ(PollLines(), std::vector<std::string>{"MUSIC_UPDATE s:playing d:0 d:1000 d:100"});
  EXPECT_EQ(player.MusicState(), VL3D::kMusicPlaying);
  EXPECT_FALSE(music->channel->loop);

  // This position is what the paused line reports as its first d:.
  music->channel->position = 250;
  EXPECT_TRUE(player.PauseMusic(true));
  EXPECT_EQ(player.MusicState(), VL3D::kMusicPauseRequested);
  // While the pause request is pending, another pause is refused. Resume is refused until a poll
  // turns the request into kMusicPaused.
  EXPECT_FALSE(player.PauseMusic(true));
  EXPECT_FALSE(player.PauseMusic(false)) << "resume only from paused";
  EXPECT_EQ(PollLines(), std::vector<std::string>{"MUSIC_UPDATE s:paused d:250 d:1000 d:100"});
  EXPECT_EQ(player.MusicState(), VL3D::kMusicPaused);
  EXPECT_TRUE(music->channel->paused);

  EXPECT_TRUE(player.PauseMusic(false));
  EXPECT_EQ(PollLines(), std::vector<std::string>{"MUSIC_UPDATE s:playing d:250 d:1000 d:100"});
  EXPECT_EQ(player.MusicState(), VL3D::kMusicPlaying);

  player.SetMusicLoopMode(true);
  player.SetMusicVolume(0.25f);
  EXPECT_TRUE(music->channel->loop);
  EXPECT_FLOAT_EQ(music->channel->volume, 0.25f);

  // Cleared by hand because the stop raises its line directly, with no poll.
  events.raised.clear();
  EXPECT_TRUE(AudioStopMusic(player, true));
  // The second stop finds no music and returns false.
  EXPECT_FALSE(AudioStopMusic(player, true));
  EXPECT_EQ(EventLines(events), std::vector<std::string>{"MUSIC_UPDATE s:stopped"});
  EXPECT_TRUE(music->released);
  EXPECT_EQ(player.MusicState(), VL3D::kMusicNone);
  EXPECT_TRUE(PollLines().empty());
}

TEST_F(AudioPlayerTest, LoopFlagSetBeforeTheStartReachesTheChannel) {
  // The loop flag is set before any channel exists, so it has to be applied when the poll creates
  // the channel.
  player.SetMusicLoopMode(true);
  AudioPlayMusic(player, "a.ogg");
  fake->Last()->status.openState = kOpenReady;
  AudioPoll(player);
  EXPECT_TRUE(fake->Last()->channel->loop);
}

TEST_F(AudioPlayerTest, UnreachableMusicReportsConnectingThenLoadError) {
  AudioPlayMusic(player, "http://127.0.0.1:1/a.mp3");
  FakeSound* music = fake->Last();
  music->status.openState = kOpenConnecting;
  EXPECT_EQ(PollLines(), std::vector<std::string>{"MUSIC_UPDATE s:connecting d:0 d:1000 d:0"});
  music->status.openState = kOpenError;
  EXPECT_EQ(PollLines(), std::vector<std::string>{"MUSIC_UPDATE s:loaderror d:0 d:1000 d:0"});
  // A stream in error is kept rather than released, so every poll repeats loaderror.
  EXPECT_EQ(PollLines(), std::vector<std::string>{"MUSIC_UPDATE s:loaderror d:0 d:1000 d:0"})
      << "kept, not freed";
}

TEST_F(AudioPlayerTest, MusicEndingByItselfReportsStoppedOnce) {
  AudioPlayMusic(player, "a.ogg");
  FakeSound* music = fake->Last();
  music->status.openState = kOpenReady;
  AudioPoll(player);
  ASSERT_EQ(player.MusicState(), VL3D::kMusicPlaying);
  music->channel->live = false;  // the stream played to its end
  EXPECT_EQ(PollLines(), std::vector<std::string>{"MUSIC_UPDATE s:stopped"});
  EXPECT_TRUE(music->released);
  EXPECT_EQ(player.MusicState(), VL3D::kMusicNone);
  // With no music left, pause has nothing to act on.
  EXPECT_FALSE(player.PauseMusic(true));
  EXPECT_TRUE(PollLines().empty());
}

TEST_F(AudioPlayerTest, EffectSlotsFillUpAndFreeThemselves) {
  // A null name is refused outright and takes no slot.
  EXPECT_EQ(AudioPlaySound(player, nullptr), E_HANDLE);
  for (int i = 0; i < 5; ++i) ASSERT_EQ(AudioPlaySound(player, "click.wav"), S_OK);
  // Five effects fill every effect slot, so the sixth is refused.
  EXPECT_EQ(AudioPlaySound(player, "click.wav"), E_OUTOFMEMORY);
  std::vector<FakeSound*> effects;
  // The fake stores its streams in creation order, and no music was started, so effects[i] sits in
  // slot i+1.
  for (auto& s : fake->sounds) effects.push_back(s.get());

  // 1 plays and ends; 2 never opens; 3 is still loading; 4 and 5 play on.
  for (int i : {0, 3, 4}) effects[i]->status.openState = kOpenReady;
  effects[1]->status.openState = kOpenError;
  AudioPoll(player);
  EXPECT_TRUE(effects[1]->released) << "a stream that failed gives its slot back";
  // Slot 2 holds effects[1], whose stream failed to open.
  EXPECT_FALSE(player.SlotHasSound(2));
  effects[0]->channel->live = false;
  AudioPoll(player);
  EXPECT_TRUE(effects[0]->released);
  EXPECT_FALSE(player.SlotHasSound(1));
  // Slot 3 is still loading: it has a sound but no channel yet.
  EXPECT_TRUE(player.SlotHasSound(3) && !player.SlotHasChannel(3));
  EXPECT_TRUE(player.SlotHasChannel(4) && player.SlotHasChannel(5));
  EXPECT_TRUE(events.raised.empty()) << "effects raise nothing";

  EXPECT_EQ(AudioPlaySound(player, "a.wav"), S_OK);
  EXPECT_EQ(AudioPlaySound(player, "b.wav"), S_OK);
  // The two slots freed above take two new effects, and a third is refused.
  EXPECT_EQ(AudioPlaySound(player, "c.wav"), E_OUTOFMEMORY);
}

TEST_F(AudioPlayerTest, ShutdownReleasesEverySlotAndTheSystem) {
  AudioPlayMusic(player, "a.ogg");
  AudioPlaySound(player, "b.wav");
  // The counters are copied because shutdown may destroy the fake. The two releases are the music
  // stream and the effect.
  const std::shared_ptr<int> releases = fake->releases;
  const std::shared_ptr<bool> closed = fake->closed;
  AudioShutdown(player);
  EXPECT_EQ(*releases, 2);
  EXPECT_TRUE(*closed);
  EXPECT_FALSE(player.HasSystem());
  EXPECT_EQ(player.MusicState(), VL3D::kMusicNone);
}

TEST(AudioPlayerStartTest, FailedStartLeavesNoSystemBehind) {
  struct Case {
    const char* what;
    HRESULT version, init, buffer;
    uint32_t number;
    HRESULT expected;
  };
  const Case cases[] = {
      {"old version", S_OK, S_OK, S_OK, 0x42802, E_UNEXPECTED},
      {"version call fails", E_FAIL, S_OK, S_OK, 0x42803, E_FAIL},
      {"init fails", S_OK, E_FAIL, S_OK, 0x42803, E_FAIL},
      {"old version and init fails: the last decides", S_OK, E_FAIL, S_OK, 0x40000, E_FAIL},
      {"buffer size fails", S_OK, S_OK, E_FAIL, 0x50000, E_FAIL},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakeAudioSystem* fake = nullptr;
    AudioPlayer player([&] {
      auto system = std::make_unique<FakeAudioSystem>();
      system->versionResult = c.version;
      system->initResult = c.init;
      system->bufferResult = c.buffer;
      system->version = c.number;
      fake = system.get();
      return system;
    });
    RecordingEvents events;
    player.SetEvents(&events);
    // Each case fails at some step, and the player must not keep a half-started system.
    EXPECT_EQ(AudioInit(player), c.expected);
    EXPECT_FALSE(player.HasSystem());
    // With no system, plays still return S_OK but create nothing, raise nothing and leave the
    // state at kMusicNone.
    EXPECT_EQ(AudioPlayMusic(player, "a.ogg"), S_OK);
    EXPECT_EQ(AudioPlaySound(player, "a.wav"), S_OK);
    EXPECT_FALSE(AudioStopMusic(player, true));
    player.SetMusicLoopMode(true);
    AudioPoll(player);
    EXPECT_TRUE(events.raised.empty());
    EXPECT_EQ(player.MusicState(), VL3D::kMusicNone);
  }
  // A factory that returns no system makes AudioInit fail with E_FAIL, and AudioPoll must still
  // return without crashing.
  AudioPlayer none([] { return nullptr; });
  EXPECT_EQ(AudioInit(none), E_FAIL);
  AudioPoll(none);
}

}  // namespace
