/*
 * Keeps the scene's objects in a hash map that owns them through unique_ptr, and its lights as
 * heap copies of LightRecord in a PtrArray addressed by position. Lights are added with
 * AddDirLight or AddPointLight, which return the index the setters take. DeleteLight shifts later
 * indices down by one, and ApplyLights copies the list into the device's slots together with the
 * model material. The two materials share diffuse, specular and power and differ in ambient, which
 * SetAmbient keeps apart for dark scenes.
 */
#include "engine/scene/scene_manager.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

namespace VL3D {

namespace {

// Diffuse and specular are 0.7 grey and power is 30; only ambient differs, 0.2 for the scene and
// 0.33 for models.
Material MakeMaterial(float ambient) {
  Material m;
  m.diffuse = {0.7f, 0.7f, 0.7f, 1.0f};
  m.ambient = {ambient, ambient, ambient, 1.0f};
  m.specular = {0.7f, 0.7f, 0.7f, 1.0f};
  m.power = 30.0f;
  return m;
}

constexpr ColorValue kWhite{1.0f, 1.0f, 1.0f, 1.0f};

}  // namespace

CVLSceneManager::CVLSceneManager() : sceneMaterial_(MakeMaterial(0.2f)), modelMaterial_(MakeMaterial(0.33f)) {
  for (PtrArray& list : lists_) PtrArrayInit(list);
  PtrArrayInit(lights_);
}

CVLSceneManager::~CVLSceneManager() {
  ClearLights();
  PtrArrayFree(lights_);
  for (PtrArray& list : lists_) PtrArrayFree(list);
}

int32_t CVLSceneManager::InitView(int32_t width, int32_t height) {
  camera_.springOn = 0;
  camera_.focus = {};
  camera_.facing = {0.0f, 0.0f, 1.0f};
  camera_.up = {0.0f, 1.0f, 0.0f};
  // A view without height (a minimised window) keeps a square aspect.
  camera_.aspect = height > 0 ? static_cast<float>(width) / static_cast<float>(height) : 1.0f;
  camera_.zFar = 20000.0f;
  camera_.Update(0.0f);
  return 1;
}

int32_t CVLSceneManager::AddObject(const char* name, CVLModel* object) {
  // This fails before taking ownership, so after a 0 the caller must still free the object.
  if (name == nullptr || object == nullptr || objects_.count(name) != 0) return 0;
  objects_.emplace(name, std::unique_ptr<CVLModel>(object));
  return 1;
}

const char* CVLSceneManager::AddObjectAutoName(CVLModel* model) {
  if (model == nullptr || model->Resource() == nullptr) return nullptr;
  const char* path = model->Resource()->Name();
  // Only a backslash separates the parts: models\tree.x gives the base tree.x, so the names tried
  // are tree.x-1, then tree.x-2 and so on.
  const char* slash = std::strrchr(path, '\\');
  const char* base = slash != nullptr ? slash + 1 : path;
  if (*base == '\0') base = "model";
  // Resource names are shorter than this already; the bound keeps the number
  // in every name should that ever change.
  constexpr int kBaseMax = static_cast<int>(kAutoNameMax) - 4;  // "-999"
  char name[kAutoNameMax + 1];
  for (int32_t n = 1; n <= kMaxAutoNameNumber; ++n) {
    std::snprintf(name, sizeof(name), "%.*s-%d", kBaseMax, base, n);
    if (objects_.count(name) != 0) continue;
    // The name was checked free, so the insert succeeds; the returned c_str stays valid while the
    // entry exists, since rehashing does not move the map's keys.
    const auto [it, inserted] = objects_.emplace(name, std::unique_ptr<CVLModel>(model));
    return it->first.c_str();
  }
  // All 999 numbers are taken, and the model stays the caller's.
  return nullptr;
}

int32_t CVLSceneManager::RemoveObject(const char* name) {
  if (name == nullptr) return 0;
  const auto it = objects_.find(name);
  if (it == objects_.end()) return 0;
  // name may point into the entry: nothing reads it once the entry is gone.
  std::unique_ptr<CVLModel> object = std::move(it->second);
  objects_.erase(it);
  // The object is destroyed after its entry is erased, so its destructor no longer finds it by
  // name.
  object.reset();
  return 1;
}

void CVLSceneManager::RemoveAllObjects() {
  ObjectMap objects;
  // Swapping first leaves objects_ empty while the objects' destructors run, so FindObject during
  // teardown finds nothing.
  objects.swap(objects_);
  objects.clear();
  // Only the first of the derived scene's lists is emptied here.
  PtrArrayClear(lists_[0]);
}

CVLModel* CVLSceneManager::FindObject(const char* name) const {
  if (name == nullptr) return nullptr;
  const auto it = objects_.find(name);
  return it == objects_.end() ? nullptr : it->second.get();
}

void CVLSceneManager::ForEachObject(const std::function<void(const char*, CVLModel&)>& visit) const {
  for (const auto& [name, object] : objects_) visit(name.c_str(), *object);
}

void CVLSceneManager::SetAmbient(float r, float g, float b, float a) {
  sceneMaterial_.ambient = modelMaterial_.ambient = {r, g, b, a};
  // Dark ambient is raised by half for models only: 0.2 on every channel gives 0.3, alpha
  // included. If any colour channel is 0.33 or more, both materials share the colour.
  if (r < 0.33f && g < 0.33f && b < 0.33f) modelMaterial_.ambient = {1.5f * r, 1.5f * g, 1.5f * b, 1.5f * a};
}

int32_t CVLSceneManager::AppendLight(const LightRecord& record) {
  auto* stored = new (std::nothrow) LightRecord(record);
  if (stored == nullptr) return -1;
  // A failed append frees the copy before returning -1.
  if (!PtrArrayAppend(lights_, stored)) {
    delete stored;
    return -1;
  }
  // The new light's index is the last slot.
  return lights_.count - 1;
}

int32_t CVLSceneManager::AddDirLight(float x, float y, float z) {
  LightRecord record;
  record.light = Light{};
  record.light.type = kLightDirectional;
  record.light.diffuse = record.light.specular = record.light.ambient = kWhite;
  // Stored as given; unlike SetLightDirection, it is not normalised.
  record.light.direction = {x, y, z};
  record.light.position = {};
  return AppendLight(record);
}

int32_t CVLSceneManager::AddPointLight(float x, float y, float z) {
  LightRecord record;
  record.light.type = kLightPoint;
  record.light.direction = {};
  record.light.diffuse = record.light.specular = record.light.ambient = kWhite;
  record.light.position = {x, y, z};
  // A point light reaches 1000 units, with a linear attenuation of 0.002.
  record.light.range = 1000.0f;
  record.light.attenuation1 = 0.002f;
  return AppendLight(record);
}

LightRecord* CVLSceneManager::MutableLight(int32_t index) {
  if (index < 0 || index >= lights_.count) return nullptr;
  return lights_.At<LightRecord>(index);
}

const LightRecord* CVLSceneManager::LightAt(int32_t index) const {
  if (index < 0 || index >= lights_.count) return nullptr;
  return lights_.At<LightRecord>(index);
}

void CVLSceneManager::SetLightDirection(int32_t index, float x, float y, float z) {
  LightRecord* record = MutableLight(index);
  if (record == nullptr) return;
  // A light without a direction would light nothing, or everything with NaN.
  const Vector3 d = Vec3Normalize({x, y, z});
  // A direction of (0, 0, 0) normalises to NaN or zero and leaves the old direction in place.
  if (!std::isfinite(d.x) || !std::isfinite(d.y) || !std::isfinite(d.z) || Vec3Length(d) == 0.0f) return;
  record->light.direction = {d.x, d.y, d.z};
}

void CVLSceneManager::SetLightColor(int32_t index, const ColorValue& color) {
  if (LightRecord* record = MutableLight(index)) record->light.diffuse = color;
}

void CVLSceneManager::SetLightPosition(int32_t index, float x, float y, float z) {
  if (LightRecord* record = MutableLight(index)) record->light.position = {x, y, z};
}

void CVLSceneManager::SetLightRange(int32_t index, float range) {
  if (LightRecord* record = MutableLight(index)) record->light.range = range;
}

void CVLSceneManager::SetLightAttenuation(int32_t index, float a0, float a1, float a2) {
  LightRecord* record = MutableLight(index);
  if (record == nullptr) return;
  record->light.attenuation0 = a0;
  record->light.attenuation1 = a1;
  record->light.attenuation2 = a2;
}

bool CVLSceneManager::DeleteLight(int32_t index) {
  LightRecord* record = MutableLight(index);
  if (record == nullptr) return false;
  // Frees the record and then closes the gap: deleting index 1 of 4 moves lights 2 and 3 down to 1
  // and 2.
  delete record;
  std::memmove(lights_.data + index, lights_.data + index + 1,
               sizeof(void*) * static_cast<size_t>(lights_.count - index - 1));
  --lights_.count;
  return true;
}

void CVLSceneManager::ClearLights() {
  for (void* record : lights_) delete static_cast<LightRecord*>(record);
  PtrArrayClear(lights_);
}

void CVLSceneManager::ApplyLights(platform::gfx::IDevice& device) const {
  for (uint32_t i = 0; i < platform::gfx::kMaxLights; ++i) {
    const LightRecord* record = LightAt(static_cast<int32_t>(i));
    // A slot past the list, or one whose light the device refuses, is switched off, so lights
    // removed since the last call do not stay lit.
    if (record != nullptr && device.SetLight(i, record->light) == S_OK) {
      device.LightEnable(i, record->enabled != 0);
    } else {
      device.LightEnable(i, false);
    }
  }
  // Models are lit with the model material, not the scene material.
  device.SetMaterial(modelMaterial_);
}

}  // namespace VL3D
