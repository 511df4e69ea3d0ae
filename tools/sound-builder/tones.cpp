/*
 * Synthesizes the demo's sounds as mono 16-bit samples at kRate and stores them through
 * libsndfile. RenderNotes concatenates the notes, each shaped by a short linear attack and an
 * exponential decay; LoginChime and HomeTune are fixed note lists fed to it, and WriteSound writes
 * any sample vector as WAV or Ogg Vorbis.
 */
#include "tools/sound-builder/tones.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>

namespace orv::sound {

std::vector<int16_t> RenderNotes(const std::vector<Note>& notes, double volume) {
  std::vector<int16_t> out;
  for (const Note& note : notes) {
    // Fractional frames are truncated; a 0.4 s note gives 8820 frames.
    const auto frames = static_cast<size_t>(note.seconds * kRate);
    // The attack is an eighth of the note but at most kRate/100 = 220 frames, so an 8820-frame
    // note gets 220; a note under 8 frames gets 0, and the i < attack test then never divides by
    // it.
    const size_t attack = std::min<size_t>(frames / 8, kRate / 100);
    for (size_t i = 0; i < frames; ++i) {
      double envelope = i < attack ? static_cast<double>(i) / attack : 1.0;
      // The decay reaches e^-3, about 5 percent, at the note's end, so each note is near silence
      // before the next one's attack.
      envelope *= std::exp(-3.0 * static_cast<double>(i) / frames);
      // A little of the octave above makes the tone less bare.
      const double t = static_cast<double>(i) / kRate;
      // A frequency of 0 still yields its frames, all silent.
      const double wave = note.frequency > 0 ? std::sin(2 * M_PI * note.frequency * t) +
                                                   0.3 * std::sin(4 * M_PI * note.frequency * t)
                                             : 0.0;
      // The two partials together peak at no more than 1.3, so dividing by 1.3 keeps volume 1 in
      // range; the symmetric clamp handles anything above.
      out.push_back(
          static_cast<int16_t>(std::clamp(wave * envelope * volume * 32767.0 / 1.3, -32767.0, 32767.0)));
    }
  }
  return out;
}

std::vector<int16_t> LoginChime() {
  return RenderNotes({{659.25, 0.12}, {783.99, 0.12}, {1046.5, 0.36}}, 0.5);
}

std::vector<int16_t> HomeTune() {
  // C major, four bars of gentle quarter notes, ending on a rest.
  const double c = 261.63, d = 293.66, e = 329.63, f = 349.23, g = 392.00, a = 440.00;
  // The notes add up to 6.4 seconds: twelve of 0.4, one of 0.8, one of 0.6 and the closing 0.2
  // rest.
  return RenderNotes({{c, 0.4},
                      {e, 0.4},
                      {g, 0.4},
                      {e, 0.4},
                      {f, 0.4},
                      {a, 0.4},
                      {g, 0.8},
                      {e, 0.4},
                      {d, 0.4},
                      {c, 0.4},
                      {d, 0.4},
                      {e, 0.4},
                      {d, 0.4},
                      {c, 0.6},
                      {0, 0.2}},
                     0.35);
}

bool WriteSound(const std::string& path, const std::vector<int16_t>& samples, int format) {
  SF_INFO info{};
  info.samplerate = kRate;
  info.channels = 1;
  // Any format other than SF_FORMAT_OGG, not only SF_FORMAT_WAV, is written as 16-bit PCM WAV.
  info.format =
      format == SF_FORMAT_OGG ? (SF_FORMAT_OGG | SF_FORMAT_VORBIS) : (SF_FORMAT_WAV | SF_FORMAT_PCM_16);
  SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
  if (file == nullptr) return false;
  const sf_count_t written = sf_write_short(file, samples.data(), static_cast<sf_count_t>(samples.size()));
  // sf_close runs even after a short write, so the handle is released either way; success needs a
  // clean close and every sample written.
  return sf_close(file) == 0 && written == static_cast<sf_count_t>(samples.size());
}

}  // namespace orv::sound
