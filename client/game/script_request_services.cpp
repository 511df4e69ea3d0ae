/*
 * Relays the script host's requests to the game's posting helpers: image jobs go with the game's
 * mounted packages, and file, multi-file, save and colour dialogs go to their own helpers. Each
 * call returns only whether its request was posted.
 */
#include "client/game/script_request_services.h"

#include "engine/frame/thread_messages.h"
#include "engine/image/image_job_posting.h"
#include "engine/window/dialog_requests.h"

namespace VL3D::Game {

bool GameScriptRequestServices::PostImageJobs(ImageJobList& list) {
  return PostImageJobList(game_, list, &packages_) == S_OK;
}

bool GameScriptRequestServices::PostFileDialog(uint32_t message, uint32_t id, const char* typeWord) {
  // The message picks the kind of dialog; any other message posts nothing and returns false.
  switch (message) {
    case WMU_OPEN_FILE:
      return PostOpenFileRequest(game_, id, typeWord);
    case WMU_OPEN_FILES:
      return PostOpenMultiFilesRequest(game_, id, typeWord);
    case WMU_SAVE_FILE:
      return PostSaveFileRequest(game_, id, typeWord);
    default:
      return false;
  }
}

bool GameScriptRequestServices::PostColorDialog(uint32_t initialColor) {
  return PostSelectColorRequest(game_, initialColor);
}

void GameScriptRequestServices::ReleaseDialogAnswer(intptr_t answer) {
  Game::ReleaseDialogAnswer(answer);
}

HRESULT MountPluginPackage(MountedPackages& packages, const char* packageName) {
  // A package that is already mounted returns S_OK without being opened a second time.
  if (FindPackageByName(packages, packageName)) return S_OK;
  return OpenPackageByName(packageName, packages);
}

}  // namespace VL3D::Game
