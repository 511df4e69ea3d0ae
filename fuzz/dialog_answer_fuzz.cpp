// What a dialog tool prints is read as file names or a colour and packed into
// the answer buffers of the game thread.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/frame/thread_messages.h"
#include "engine/window/dialog_requests.h"
#include "platform/dialog/zenity_provider.h"

namespace {

namespace dialog = platform::dialog;

// Replays the fuzz bytes as the output of a dialog tool that ran successfully, read by the zenity
// provider's file and colour parsers.
class Replay final : public dialog::IDialogProvider {
 public:
  explicit Replay(const std::string& output) : output_(output) {}
  dialog::FileDialogAnswer ChooseFiles(const dialog::FileDialogRequest& request) override {
    return dialog::ReadFileSelection(dialog::ChildResult{true, 0, output_}, request);
  }
  dialog::ColorAnswer ChooseColor(uint32_t initial) override {
    return dialog::ReadColorSelection(dialog::ChildResult{true, 0, output_}, initial);
  }

 private:
  std::string output_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Replay provider(std::string(reinterpret_cast<const char*>(data), size));
  // Path buffers are freed here as the receiver would free them, while a colour answer carries no
  // buffer. Returning true counts every answer as delivered.
  const VL3D::Game::AnswerPoster poster = [](uint32_t message, uintptr_t, intptr_t lParam) {
    if (message != VL3D::Game::WMU_SELECT_COLOR) VL3D::Game::ReleaseDialogAnswer(lParam);
    return true;
  };
  for (uint32_t message :
       {VL3D::Game::WMU_OPEN_FILE, VL3D::Game::WMU_OPEN_FILES, VL3D::Game::WMU_SAVE_FILE}) {
    // A fresh heap copy is made for each request, because RunFileDialog releases the type word.
    // scn is the word that has both open and save dialogs.
    char* word = new char[4]{'s', 'c', 'n', 0};
    VL3D::Game::RunFileDialog(message, 1, reinterpret_cast<intptr_t>(word), provider, poster);
  }
  // The same bytes are then read as a colour, starting from 0x123456.
  VL3D::Game::RunColorDialog(0x123456, provider, poster);
  return 0;
}
