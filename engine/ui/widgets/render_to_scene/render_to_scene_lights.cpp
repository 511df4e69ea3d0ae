// The lights of a render-to-scene control, by their place in its list.
#include <cmath>

#include "engine/ui/widgets/render_to_scene/render_to_scene.h"

namespace VL3D::UI {

namespace gfx = platform::gfx;

namespace {

bool Finite(const Vector3& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Diffuse, specular and ambient are all white; every other field keeps its default.
SceneLight WhiteLight(uint32_t type) {
  SceneLight light;
  light.light.type = type;
  light.light.diffuse = light.light.specular = light.light.ambient = {1.0f, 1.0f, 1.0f, 1.0f};
  return light;
}

}  // namespace

int32_t CVLRenderToScene::AddDirectionalLight(const Vector3& direction) {
  // The direction is stored as given, without normalising, unlike in SetLightDirection; the index
  // returned is the light's place at the end of the list.
  if (lights_.size() >= kSceneLightMax || !Finite(direction)) return -1;
  SceneLight light = WhiteLight(gfx::kLightDirectional);
  light.light.direction = {direction.x, direction.y, direction.z};
  lights_.push_back(light);
  return static_cast<int32_t>(lights_.size() - 1);
}

int32_t CVLRenderToScene::AddPointLight(const Vector3& position) {
  if (lights_.size() >= kSceneLightMax || !Finite(position)) return -1;
  SceneLight light = WhiteLight(gfx::kLightPoint);
  light.light.position = {position.x, position.y, position.z};
  // The point light reaches 1000 units, with only the linear attenuation term set.
  light.light.range = 1000.0f;
  light.light.attenuation0 = 0.0f;
  light.light.attenuation1 = 0.002f;
  light.light.attenuation2 = 0.0f;
  lights_.push_back(light);
  return static_cast<int32_t>(lights_.size() - 1);
}

SceneLight* CVLRenderToScene::Light(int32_t index) {
  if (index < 0 || static_cast<size_t>(index) >= lights_.size()) return nullptr;
  return &lights_[static_cast<size_t>(index)];
}

void CVLRenderToScene::SetLightDirection(int32_t index, const Vector3& direction) {
  SceneLight* light = Light(index);
  if (light == nullptr || !Finite(direction)) return;
  const float length = Vec3Length(direction);
  // No direction to normalise: the light keeps the one it has.
  if (!(length > 0.0f) || !std::isfinite(length)) return;
  light->light.direction = {direction.x / length, direction.y / length, direction.z / length};
}

void CVLRenderToScene::DeleteLight(int32_t index) {
  if (Light(index) == nullptr) return;
  // Every later light moves down one place, so an index handed out earlier for one of them now
  // names the light after it.
  lights_.erase(lights_.begin() + index);
}

}  // namespace VL3D::UI
