/*
 * Resolves a control's model path through the manager, loads it under its resource key, and
 * returns it only if the result is a QMX model.
 */
#include "engine/ui/widgets/render_to_texture/model_file.h"

#include <string>

#include "engine/model/instance/model.h"
#include "engine/resource/res_manager.h"
#include "engine/resource/resource_key.h"

namespace VL3D::UI {

Qmx::CVLQmxModel* LoadControlModel(CVLResManager* manager, const char* path, bool async) {
  if (manager == nullptr || path == nullptr) return nullptr;
  const std::string resolved = ResolveResourcePath(manager, path, 1);
  if (resolved.empty()) return nullptr;
  CVLResourceBase* loaded = nullptr;
  manager->LoadModel(&loaded, ResourceKey(resolved).c_str(), resolved.c_str(), async);
  auto* model = dynamic_cast<Qmx::CVLQmxModel*>(loaded);
  // A resource of another type is released here, so the caller holds a reference only when a model
  // comes back.
  if (model == nullptr && loaded != nullptr) loaded->Release();
  return model;
}

}  // namespace VL3D::UI
