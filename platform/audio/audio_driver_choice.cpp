/*
 * Picks the audio driver name handed to SDL. ProbeSoundOutputs looks for a sound server socket or
 * environment variable and reads the kernel's card list. ChooseAudioDriver lets a non-empty
 * configured name win, falls back to the dummy driver only when both probes came back false, and
 * otherwise returns an empty string so SDL keeps its own order.
 */
#include "platform/audio/audio_driver_choice.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace platform::audio {
namespace {

bool IsSet(const char* value) {
  return value != nullptr && *value != '\0';
}

bool HasSoundServer() {
  // PULSE_SERVER alone counts as a server, without checking that it answers.
  if (IsSet(std::getenv("PULSE_SERVER"))) return true;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (!IsSet(runtime)) return false;
  // The error_code overloads keep an unreadable runtime folder from throwing; such a folder reads
  // as having no socket.
  std::error_code error;
  const std::filesystem::path folder(runtime);
  return std::filesystem::exists(folder / "pulse" / "native", error) ||
         std::filesystem::exists(folder / "pipewire-0", error);
}

// /proc/asound/cards lists one card per entry, or says "--- no soundcards ---".
bool HasSoundCard() {
  std::ifstream cards("/proc/asound/cards");
  std::string line;
  // An unreadable or empty file counts as no card.
  if (!std::getline(cards, line)) return false;
  return line.find("no soundcards") == std::string::npos;
}

}  // namespace

SoundOutputs ProbeSoundOutputs() {
  return {HasSoundServer(), HasSoundCard()};
}

std::string ChooseAudioDriver(const char* configured, const SoundOutputs& outputs) {
  if (IsSet(configured)) return configured;
  // For example, a configured "alsa" wins at once, and with no server but a card the result is "".
  if (!outputs.soundServer && !outputs.soundCard) return kDummyAudioDriver;
  return {};
}

}  // namespace platform::audio
