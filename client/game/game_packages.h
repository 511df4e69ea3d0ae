// The game's list of mounted packages in the frame's packages slot: the frame
// hands it the root folder at start-up and closes every package at the end.
#pragma once
#include "engine/file/mounted_packages.h"
#include "engine/frame/game_subsystems.h"

namespace VL3D::Game {

class GamePackages : public IGamePackages {
 public:
  MountedPackages& List() { return list_; }
  const MountedPackages& List() const { return list_; }

  void SetRoot(const char* rootFolder) override {
    MountedPackagesSetRoot(list_, rootFolder ? rootFolder : "");
  }
  void CloseAll() override { MountedPackagesCloseAll(list_); }

 private:
  MountedPackages list_;
};

}  // namespace VL3D::Game
