// The demo's sounds decode with the audio player's decoders, at the length
// and in the formats the content uses.
#include <sndfile.h>

#include <gtest/gtest.h>

#include "platform/audio/pcm_decoder.h"
#include "tests/support/temp_folder.h"
#include "tools/sound-builder/tones.h"

namespace {

// Each sound is written by WriteSound and decoded from the file's bytes by the player's DecodePcm,
// so writer and decoder must agree on rate, channels and length.
TEST(SoundBuilderTest, ChimeAndTuneDecodeAsWrittenAndTheTuneLoopsQuietly) {
  orv::test::TempFolder folder;
  struct Case {
    const char* name;
    std::vector<int16_t> samples;
    int format;
  };
  const Case cases[] = {{"login.wav", orv::sound::LoginChime(), SF_FORMAT_WAV},
                        {"home.ogg", orv::sound::HomeTune(), SF_FORMAT_OGG}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(orv::sound::WriteSound(folder / c.name, c.samples, c.format));
    platform::audio::PcmData pcm;
    ASSERT_EQ(platform::audio::DecodePcm(orv::test::ReadAll(folder / c.name), pcm), S_OK);
    EXPECT_EQ(pcm.rate, orv::sound::kRate);
    EXPECT_EQ(pcm.channels, 1);
    // The tolerance is kRate * 0.05 frames, a twentieth of a second, so a slightly different
    // decoded length still passes.
    EXPECT_NEAR(static_cast<double>(pcm.Frames()), static_cast<double>(c.samples.size()),
                orv::sound::kRate * 0.05);
  }
  const auto tune = orv::sound::HomeTune();
  // Samples divided by kRate gives the tune's length in seconds, which must be 6.4 within 0.05.
  EXPECT_NEAR(tune.size() / static_cast<double>(orv::sound::kRate), 6.4, 0.05);
  EXPECT_EQ(tune.front(), 0);
  EXPECT_EQ(tune.back(), 0) << "the rest at the end lets it loop without a click";
}

}  // namespace
