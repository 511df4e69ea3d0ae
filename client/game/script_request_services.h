// The game's side of the script host's requests: image jobs go to the image
// worker with the game's packages, dialogs to the main window, whose answers
// come back as thread messages to the plug-in manager.
#pragma once
#include "engine/file/mounted_packages.h"
#include "engine/frame/base_game.h"
#include "engine/script/host/host_services.h"

namespace VL3D::Game {

class GameScriptRequestServices final : public IScriptRequestServices {
 public:
  GameScriptRequestServices(CVLBaseGame& game, const MountedPackages& packages)
      : game_(game), packages_(packages) {}

  bool PostImageJobs(ImageJobList& list) override;
  bool PostFileDialog(uint32_t message, uint32_t id, const char* typeWord) override;
  bool PostColorDialog(uint32_t initialColor) override;
  void ReleaseDialogAnswer(intptr_t answer) override;

 private:
  CVLBaseGame& game_;
  const MountedPackages& packages_;
};

// Mounts "<path>.vlp" for a package plug-in unless it is mounted already.
HRESULT MountPluginPackage(MountedPackages& packages, const char* packageName);

}  // namespace VL3D::Game
