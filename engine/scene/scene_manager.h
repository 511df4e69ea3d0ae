// The engine's 3D scene: the scene camera, the named objects (models and
// units, owned by the scene), the lights, the ambient colour of the scene
// and model materials, and the physics world. The client's home scene
// derives from it. Game thread only.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/camera/camera.h"
#include "engine/core/name_map_hash.h"
#include "engine/core/ptr_array.h"
#include "engine/model/instance/model.h"
#include "engine/object/base_object.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/lighting.h"
#include "platform/gfx/device.h"

namespace VL3D {

// Automatic names run from base-1 to base-999.
inline constexpr int32_t kMaxAutoNameNumber = 999;
inline constexpr size_t kAutoNameMax = 259;
static_assert(kMaxAutoNameNumber <= 999, "automatic names leave four characters for the number");

class CVLSceneManager : public CVLBaseObject {
 public:
  CVLSceneManager();
  ~CVLSceneManager() override;

  // Resets the camera for a view of that size: the eye on its target at
  // once, focus at the origin facing +z, the aspect of the view (1 for a
  // view without height), far plane 20000. Returns 1.
  virtual int32_t InitView(int32_t width, int32_t height);
  // 0 for a null name or object, or a name already taken (nothing changes;
  // the object stays the caller's). Else the scene owns the object; 1.
  virtual int32_t AddObject(const char* name, CVLModel* object);
  // The object under "<last part of its resource name>-<n>", the first n of
  // 1..999 that is free; the map's copy of the name, or null (nothing
  // changes) without a model, a resource or a free name.
  virtual const char* AddObjectAutoName(CVLModel* model);
  // 0 when absent; else the entry goes and the object is destroyed; 1. The
  // name may be the map's own copy.
  virtual int32_t RemoveObject(const char* name);
  virtual void RemoveAllObjects();

  CVLModel* FindObject(const char* name) const;
  size_t ObjectCount() const { return objects_.size(); }
  // Every object with its name, in no particular order.
  void ForEachObject(const std::function<void(const char* name, CVLModel& object)>& visit) const;

  void SetAmbient(float r, float g, float b, float a);
  int32_t AddDirLight(float x, float y, float z);
  int32_t AddPointLight(float x, float y, float z);
  // Normalised; a zero or non-finite direction changes nothing.
  void SetLightDirection(int32_t index, float x, float y, float z);
  // The setters below change nothing for an index outside the list.
  // The light's diffuse colour.
  void SetLightColor(int32_t index, const ColorValue& color);
  void SetLightPosition(int32_t index, float x, float y, float z);
  void SetLightRange(int32_t index, float range);
  void SetLightAttenuation(int32_t index, float a0, float a1, float a2);
  // Frees that light; the later ones move down. False outside the list.
  bool DeleteLight(int32_t index);
  void ClearLights();
  // The first eight lights into the device's slots (enabled as they are;
  // the other slots off) and the model material.
  void ApplyLights(platform::gfx::IDevice& device) const;
  int32_t LightCount() const { return lights_.count; }
  const LightRecord* LightAt(int32_t index) const;

  // The scene material's diffuse and specular colours and power.
  void SetSceneDiffuse(const ColorValue& color) { sceneMaterial_.diffuse = color; }
  void SetSceneSpecular(const ColorValue& color) { sceneMaterial_.specular = color; }
  void SetScenePower(float power) { sceneMaterial_.power = power; }

  CVLCamera& Camera() { return camera_; }
  CVLPhysicsWorld& Physics() { return physics_; }
  const Material& SceneMaterial() const { return sceneMaterial_; }
  const Material& ModelMaterial() const { return modelMaterial_; }

 protected:
  // Lists the derived scene uses; the first is emptied with the objects.
  PtrArray lists_[3];

 private:
  int32_t AppendLight(const LightRecord& record);
  LightRecord* MutableLight(int32_t index);

  using ObjectMap = std::unordered_map<std::string, std::unique_ptr<CVLModel>, NameMapHasher>;

  PtrArray lights_;
  CVLCamera camera_;
  ObjectMap objects_;
  CVLPhysicsWorld physics_;
  Material sceneMaterial_;
  Material modelMaterial_;
};

}  // namespace VL3D
