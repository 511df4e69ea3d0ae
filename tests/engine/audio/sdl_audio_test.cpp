// The player on SDL's audio output with the dummy driver: a WAV written by
// the test plays in real time and ends by itself; an address nobody listens
// on fails to open.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <thread>

#include "engine/audio/audio_player.h"
#include "engine/audio/stream_opener.h"
#include "platform/audio/pcm_decoder.h"
#include "platform/fs/path_resolver.h"
#include "tests/support/recording_events.h"
#include "tests/support/temp_folder.h"

namespace {

using namespace std::chrono_literals;
using orv_test::RecordingEvents;

// Writes the low byte first. For example, 0x1234 with two bytes gives 0x34 then 0x12.
void PutLe(std::string& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// A 16-bit mono PCM WAV of a 440 Hz tone.
std::string ToneWav(int rate, int frames) {
  std::string data;
  for (int i = 0; i < frames; ++i) {
    // An amplitude of 8000 stays well inside the int16_t range.
    const auto sample = static_cast<int16_t>(8000.0 * std::sin(2.0 * M_PI * 440.0 * i / rate));
    PutLe(data, static_cast<uint16_t>(sample), 2);
  }
  std::string wav = "RIFF";
  // The RIFF size counts everything after this field: 4 bytes for "WAVE", 8 for the fmt header, 16
  // for the fmt body and 8 for the data header, which is 36, plus the samples.
  PutLe(wav, static_cast<uint32_t>(36 + data.size()), 4);
  wav += "WAVEfmt ";
  PutLe(wav, 16, 4);
  PutLe(wav, 1, 2);  // PCM
  PutLe(wav, 1, 2);  // mono
  PutLe(wav, static_cast<uint32_t>(rate), 4);
  // Byte rate is two bytes per mono 16-bit frame, so 22050 Hz gives 44100.
  PutLe(wav, static_cast<uint32_t>(rate * 2), 4);
  // Block align is 2 bytes per frame, and the field after it is 16 bits per sample.
  PutLe(wav, 2, 2);
  PutLe(wav, 16, 2);
  wav += "data";
  PutLe(wav, static_cast<uint32_t>(data.size()), 4);
  return wav + data;
}

// A port on the loopback address that nothing listens on.
int ClosedPort() {
  // Binding to port 0 lets the system pick a free port. Once the socket is closed, nothing listens
  // on that port.
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  socklen_t size = sizeof address;
  getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
  close(fd);
  return ntohs(address.sin_port);
}

class SdlAudioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The dummy driver lets output run without a sound device. It must be set before AudioInit
    // creates the SDL system.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    platform::fs::SetProgramFolder(folder.path());
    VL3D::MountedPackagesSetRoot(packages, folder.path());
    player.SetEvents(&events);
    ASSERT_EQ(AudioInit(player), S_OK);
  }
  // Polls like the frame loop until a raised word matches or the time is up.
  bool PollUntil(const std::string& word, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
      // Only words raised by this poll are checked. args[0] carries the state word as "s:<word>".
      const size_t before = events.raised.size();
      AudioPoll(player);
      for (size_t i = before; i < events.raised.size(); ++i) {
        if (events.raised[i].args.at(0) == "s:" + word) return true;
      }
      std::this_thread::sleep_for(5ms);
    }
    return false;
  }

  orv::test::TempFolder folder;
  VL3D::MountedPackages packages;
  RecordingEvents events;
  // Declared last, so it is destroyed before packages and events.
  VL3D::AudioPlayer player{
      [this] { return platform::audio::CreateSdlAudioSystem(VL3D::MakeEngineStreamOpener(packages)); }};
};

TEST(PcmDecoderTest, WavDecodesAndDoublesToTheMixRate) {
  platform::audio::PcmData pcm;
  // 2205 frames at 22050 Hz is 0.1 s.
  ASSERT_EQ(platform::audio::DecodePcm(ToneWav(22050, 2205), pcm), S_OK);
  EXPECT_EQ(pcm.rate, 22050);
  EXPECT_EQ(pcm.channels, 1);
  EXPECT_EQ(pcm.Frames(), 2205u);
  const auto stereo = platform::audio::ToStereoAtRate(pcm, 44100);
  // Doubling the rate gives 4410 frames; at two channels and two bytes each, that is 2205 × 2 × 2
  // bytes.
  ASSERT_EQ(stereo.size(), 2205u * 2 * 2);
  // Elements 20 and 21 are the two sides of one output frame.
  EXPECT_EQ(stereo[20], stereo[21]) << "mono goes to both sides";
  // With the rate doubled, output frame 4 (element 8) carries source sample 2.
  EXPECT_EQ(stereo[4 * 2], pcm.samples[2]);

  EXPECT_EQ(platform::audio::DecodePcm("RIFF\x10\0\0\0WAVEjunk", pcm), E_FAIL);
  EXPECT_EQ(platform::audio::DecodePcm("", pcm), E_FAIL);
  EXPECT_EQ(platform::audio::DecodePcm(std::string(4096, '\xFF'), pcm), E_FAIL);
}

TEST_F(SdlAudioTest, GeneratedWavPlaysAndReportsItsOwnEnd) {
  // 22050 × 3 / 10 = 6615 frames, which is 300 ms at 22050 Hz and is why the length word is d:300.
  folder.Write("music/tone.wav", ToneWav(22050, 22050 * 3 / 10));  // 0.3 s
  const std::string path = "music\\tone.wav";
  ASSERT_EQ(AudioPlayMusic(player, path.c_str()), S_OK);
  ASSERT_TRUE(PollUntil("playing", 5s))
      << "the stream never started: " << orv_test::EventLines(events).back();
  EXPECT_EQ(player.MusicState(), VL3D::kMusicPlaying);
  const auto& playing = events.raised.back().args;
  EXPECT_EQ(playing.at(2), "d:300") << "length in ms";
  EXPECT_EQ(playing.at(3), "d:100");

  ASSERT_TRUE(PollUntil("stopped", 5s)) << "the end of the music was never reported";
  EXPECT_EQ(events.raised.back().args.size(), 1u);
  EXPECT_EQ(player.MusicState(), VL3D::kMusicNone);
  // Slot 0 is the music slot, freed once the end is reported.
  EXPECT_FALSE(player.SlotHasSound(0));

  // Effects share the output; a file that is not there frees its slot.
  ASSERT_EQ(AudioPlaySound(player, path.c_str()), S_OK);
  // A missing file is still accepted here. The failure only shows when a poll finds the stream
  // could not open.
  ASSERT_EQ(AudioPlaySound(player, "music\\missing.wav"), S_OK);
  const auto end = std::chrono::steady_clock::now() + 5s;
  // Polls until both effect slots are free or 5 s pass.
  while ((player.SlotHasSound(1) || player.SlotHasSound(2)) && std::chrono::steady_clock::now() < end) {
    AudioPoll(player);
    std::this_thread::sleep_for(5ms);
  }
  EXPECT_FALSE(player.SlotHasSound(1) || player.SlotHasSound(2))
      << "played and failed effects free their slots";
}

TEST_F(SdlAudioTest, ClosedPortGivesLoadError) {
  const std::string url = "http://127.0.0.1:" + std::to_string(ClosedPort()) + "/music.mp3";
  ASSERT_EQ(AudioPlayMusic(player, url.c_str()), S_OK);
  AudioPoll(player);
  ASSERT_FALSE(events.raised.empty());
  const std::string first = events.raised.front().args.at(0);
  // The refused connection may already have been seen on the first poll, so either word may come
  // first.
  EXPECT_TRUE(first == "s:connecting" || first == "s:loaderror") << first;
  EXPECT_TRUE(PollUntil("loaderror", 5s));
  EXPECT_TRUE(player.PauseMusic(true) == false);
}

TEST_F(SdlAudioTest, ShutdownWhileOpeningDoesNotWait) {
  // 8000 frames at 8000 Hz is one second of audio. Shutdown comes right after the start, while
  // both streams are still opening.
  folder.Write("tone.wav", ToneWav(8000, 8000));
  const std::string path = "tone.wav";
  AudioPlayMusic(player, path.c_str());
  AudioPlaySound(player, path.c_str());
  AudioShutdown(player);
  EXPECT_FALSE(player.HasSystem());
}

}  // namespace
