/*
 * Gives the list the game's temporary folder, with a trailing '/' because output names are
 * appended to it, and the package source, then posts the list.
 */
#include "engine/image/image_job_posting.h"

namespace VL3D {

HRESULT PostImageJobList(Game::CVLBaseGame& game, ImageJobList& list, const MountedPackages* packages) {
  list.temporaryFolder = game.GetTempFolder();
  if (!list.temporaryFolder.empty() && list.temporaryFolder.back() != '/') list.temporaryFolder += '/';
  list.packages = packages;
  return game.PostImageJob(&list);
}

}  // namespace VL3D
