// The sound system on a machine without a sound card starts quietly on SDL's
// dummy driver and says once that sound is off.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "platform/audio/audio_driver_choice.h"
#include "platform/audio/sdl_audio_system.h"

namespace {

using platform::audio::ChooseAudioDriver;
using platform::audio::SoundOutputs;

// A non-empty configured driver always wins. An empty value counts as unset. With no sound card
// and no sound server the choice is "dummy"; otherwise it is "", which leaves SDL to try drivers
// in its own order.
TEST(AudioDriverChoice, ConfiguredFirstThenDummyWhenNothingCouldPlayElseSdlsOwnOrder) {
  const struct {
    const char* configured;
    SoundOutputs outputs;
    const char* driver;
  } cases[] = {
      {"pulseaudio", {false, false}, "pulseaudio"},
      {"dummy", {true, true}, "dummy"},
      {nullptr, {false, false}, "dummy"},
      {"", {false, false}, "dummy"},
      {nullptr, {true, false}, ""},
      {nullptr, {false, true}, ""},
      {"", {true, true}, ""},
  };
  for (const auto& c : cases) {
    // Labels each case with the configured value and both output flags, for example "(unset) 00".
    SCOPED_TRACE(std::string(c.configured ? c.configured : "(unset)") + " " +
                 std::to_string(c.outputs.soundServer) + std::to_string(c.outputs.soundCard));
    EXPECT_EQ(ChooseAudioDriver(c.configured, c.outputs), c.driver);
  }
}

// Without SDL_AUDIODRIVER, as a user starts the client.
TEST(SdlAudioOutput, AMachineWithoutSoundStartsOnTheDummyDriverWithOneLine) {
  const SoundOutputs outputs = platform::audio::ProbeSoundOutputs();
  // The test only means something where the probe finds no output at all.
  if (outputs.soundCard || outputs.soundServer) GTEST_SKIP() << "this machine can play sound";
  // Unsetting the variable makes the driver choice fall to the probe, which picks the dummy driver
  // here.
  unsetenv("SDL_AUDIODRIVER");
  auto system = platform::audio::CreateSdlAudioSystem(nullptr);
  // Captures stderr around Init only, so the check sees exactly the one line Init wrote.
  testing::internal::CaptureStderr();
  const HRESULT started = system->Init(8);
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(started, S_OK);
  EXPECT_EQ(system->Update(), S_OK) << "an output is open";
  EXPECT_EQ(said, "audio: no sound card or sound server; sound is off\n");
  system->Close();
}

}  // namespace
