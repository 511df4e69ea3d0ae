// The demo's sounds, made from tones at build time: a short chime played on
// login and a tune that loops in the home. No recordings are involved.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace orv::sound {

inline constexpr int kRate = 22050;

// A note: frequency in hertz (0 for a rest) and length in seconds.
struct Note {
  double frequency;
  double seconds;
};

// Mono 16-bit samples of the notes, each with a soft attack and decay.
std::vector<int16_t> RenderNotes(const std::vector<Note>& notes, double volume);

std::vector<int16_t> LoginChime();
// Loops cleanly: it ends where it began, in silence.
std::vector<int16_t> HomeTune();

// Writes the samples as a file of the given libsndfile major format
// (SF_FORMAT_WAV with PCM 16, or SF_FORMAT_OGG with Vorbis); false on failure.
bool WriteSound(const std::string& path, const std::vector<int16_t>& samples, int format);

}  // namespace orv::sound
