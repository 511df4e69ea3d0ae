// Which of SDL's audio drivers the sound system starts with. On a machine
// with no sound card and no sound server the usual drivers fail noisily (a
// screen of ALSA errors) before SDL gives up; such a machine starts on SDL's
// dummy driver at once, which plays in real time into nothing.
#pragma once
#include <string>

namespace platform::audio {

struct SoundOutputs {
  bool soundServer = false;  // a PulseAudio or PipeWire server to talk to
  bool soundCard = false;    // a card the kernel knows
};

// Looks at the environment and /proc/asound/cards.
SoundOutputs ProbeSoundOutputs();

// The driver to ask SDL for: `configured` (SDL_AUDIODRIVER) when set and not
// empty, "dummy" when nothing could play, else "" (SDL's own order).
std::string ChooseAudioDriver(const char* configured, const SoundOutputs& outputs);

inline constexpr char kDummyAudioDriver[] = "dummy";

}  // namespace platform::audio
