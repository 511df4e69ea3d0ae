// The game's side of the resources: the mounted packages and the disk for
// file bytes, the HTTP client for downloads, the game's loader threads for
// posted loads.
#pragma once
#include "engine/file/mounted_packages.h"
#include "engine/frame/base_game.h"
#include "engine/resource/resource_host.h"

namespace VL3D {

class GameResourceHost final : public IResourceHost {
 public:
  GameResourceHost(Game::CVLBaseGame& game, const MountedPackages& packages)
      : game_(game), packages_(packages) {}

  // A name under the program folder, or any other absolute name, is read as
  // given; a relative name below the program folder.
  HRESULT ReadPackageOrDisk(const char* name, FileBuffer& out) override;
  HRESULT DownloadToMemory(const char* url, std::string& body) override;
  HRESULT PostLoaderJob(uint32_t message, Game::LoaderJobData* data,
                        Game::ILoaderJobTarget* target) override {
    return game_.PostLoaderJob(message, data, target);
  }
  std::string ProgramFolder() const override { return MountedPackagesRoot(packages_); }

 private:
  Game::CVLBaseGame& game_;
  const MountedPackages& packages_;
};

}  // namespace VL3D
