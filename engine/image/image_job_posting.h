// Hands a job list to the image worker (thread 11).
#pragma once
#include "engine/frame/base_game.h"
#include "engine/image/image_job.h"

namespace VL3D {

// Gives the list the run's temporary folder (made now if needed) and where
// sources are read from, then posts it. The list belongs to the caller, who
// frees it once its state is done, or at once when the post failed.
HRESULT PostImageJobList(Game::CVLBaseGame& game, ImageJobList& list, const MountedPackages* packages);

}  // namespace VL3D
