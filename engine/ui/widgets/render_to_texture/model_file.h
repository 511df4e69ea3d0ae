// Model files of the 3D controls: "http://", drive and "wr|"/"vr|" paths as
// given, any other path below the program folder, loaded through the
// resource manager under the path's key.
#pragma once
#include "engine/model/qmx_model.h"

namespace VL3D {
class CVLResManager;
}

namespace VL3D::UI {

// The model resource with one reference for the caller; null without a
// manager, for an empty path, or when the manager gives no model.
Qmx::CVLQmxModel* LoadControlModel(CVLResManager* manager, const char* path, bool async);

}  // namespace VL3D::UI
