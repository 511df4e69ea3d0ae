// One placed, animated instance of a model resource: its frame (position,
// facing, right, up), scale and extra rotation, world matrix, bone matrices,
// current action with a 150 ms cross-fade from the previous one, the
// geosets hidden this frame, its layouts (the textures drawn on the
// resource's layers) and the child models hung on the resource's attachment
// points. Requests made before the resource has loaded (an action, layouts,
// attachments) are kept and replayed once when the instance is built.
//
// Bone matrices: element 0 is the root matrix (the world matrix, or where a
// parent hangs the model); element e is the node table's entry e, so the
// object with id i has element i + 1. Game thread only.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/random15.h"
#include "engine/math/matrix.h"
#include "engine/model/effects/particle_controller.h"
#include "engine/model/effects/ribbon_controller.h"
#include "engine/model/qmx_model.h"
#include "engine/model/transform.h"
#include "engine/object/base_object.h"
#include "engine/physics/model_physics.h"
#include "engine/physics/physics_world.h"
#include "engine/unit/unit_model.h"
#include "platform/gfx/device.h"

namespace VL3D {

class CVLResManager;

// The cross-fade between two actions, in milliseconds.
inline constexpr float kActionFadeMs = 150.0f;
// Action names kept for replay hold at most this many characters.
inline constexpr size_t kActionNameMax = 79;
inline constexpr size_t kAttachPointNameMax = 79;

struct ActionTrack {
  int32_t index = -1;
  const Qmx::Sequence* record = nullptr;
  uint32_t time = 0;
  uint32_t start = 0;
  uint32_t end = 0;
  uint32_t frame = 0;
};

// A layer of the resource that layouts draw, for each geoset with a usable
// material: its first layer with, when the material has one, the second
// layer drawn as a reflection; then each further layer on its own.
struct LayoutSlot {
  int32_t geoset = -1;
  const Qmx::Layer* layer = nullptr;
  const Qmx::Layer* secondLayer = nullptr;
  uint32_t filterMode = 0;
  float alpha = 1.0f;
  // The replaceable id of the layer's texture: scripts address slots by it.
  int32_t layoutId = 0;
  int32_t texture = -1;  // texture record ids of the defaults, -1 none
  int32_t secondTexture = -1;
};

// What is drawn: a slot with its textures (one reference each, or none).
struct LayoutRecord {
  int32_t geoset = -1;
  const Qmx::Layer* layer = nullptr;
  const Qmx::Layer* secondLayer = nullptr;
  uint32_t filterMode = 0;
  uint32_t flags = 0;
  float alpha = 1.0f;
  CVLResourceBase* texture = nullptr;
  CVLResourceBase* secondTexture = nullptr;
  int32_t layoutId = 0;
  float textureClock = 0.0f;
};

enum LayoutOpKind : int32_t { kLayoutAdd = 0, kLayoutChange = 1, kLayoutRemove = 2 };

struct LayoutRequest {
  int32_t kind = kLayoutAdd;
  int32_t layoutId = 0;
  std::string path;
  int32_t prefix = 0;
};

struct PendingAttachment {
  std::string parentPoint;
  std::string childPoint;
  std::string path;
  int32_t loadFlag = 0;
};

// A texture by path: unchanged for "http://", a drive ("x:"), "wr|" and
// "vr|"; otherwise, with the prefix flag, behind the program folder. Loaded
// through the manager under the path's key; null for a path shorter than 2
// characters or without a manager.
CVLResourceBase* ResolveAndLoadTexture(CVLResManager* manager, const char* path, bool async, int32_t prefix,
                                       int32_t mipLevels);
// The path a texture or model path resolves to (the rules above).
std::string ResolveResourcePath(CVLResManager* manager, const char* path, int32_t prefix);

class CVLModel : public CVLBaseObject, public UnitModel, public ModelCollisionSource {
 public:
  CVLModel();
  ~CVLModel() override;
  CVLModel(const CVLModel&) = delete;
  CVLModel& operator=(const CVLModel&) = delete;

  // Lets go of the resource (its reference) and forgets it; the model's own
  // count is not lowered.
  int32_t Release() override;

  // ---- Resource and readiness ----
  // Keeps the resource (taking over the caller's reference) and builds the
  // instance when it has loaded.
  void BindResource(Qmx::CVLQmxModel* resource);
  int32_t EnsureReady();
  int32_t IsReady() const { return ready_; }
  int32_t IsLoadFinished();
  Qmx::CVLQmxModel* Resource() const { return resource_; }

  // ---- Per frame ----
  virtual void Update(float dt, const Matrix& view, int32_t animate, int32_t effects);
  // The movement step; units fill it.
  virtual void UpdateMovement(float dt) {}
  virtual void SyncFromPhysics();
  void UpdateTransform() override;

  // ---- Frame and transforms ----
  Vector3 Position() const override { return position_; }
  void SetPosition(const Vector3& position) override { position_ = position; }
  Vector3 Facing() const override { return facing_; }
  Vector3 Right() const { return right_; }
  Vector3 Up() const override { return up_; }
  void SetUp(const Vector3& up) { up_ = up; }
  void SetDirection(const Vector3& direction) override;
  void RotateFrame(float aboutFacing, float aboutRight, float aboutUp) override;
  void SetRotation(float x, float y, float z);
  void RotateBy(float x, float y, float z);
  // Stores the angles as they are and takes the rotation as given (the
  // angles are not turned into it).
  void SetRotationMatrix(const Vector3& angles, const Matrix& rotation) {
    rotationAngles_ = angles;
    rotation_ = rotation;
  }
  Vector3 RotationAngles() const { return rotationAngles_; }
  const Matrix& RotationMatrix() const { return rotation_; }
  Quaternion GetRotationQuaternion() const;
  void SetScale(const Vector3& scale) { scale_ = scale; }
  Vector3 Scale() const { return scale_; }
  const Matrix& World() const { return world_; }
  const Matrix& UnrotatedWorld() const { return unrotatedWorld_; }
  void UpdateBoundingBox();
  const Vector3* BoxCorners() const { return boxCorners_; }
  float GetScaledRadius() const;
  float distanceKey = 0.0f;

  // ---- Bones ----
  HRESULT SetRootMatrix(const Matrix* matrix);
  // The bone matrix of the object with that id; null when not built or the
  // id names no object.
  const Matrix* GetBoneMatrix(int32_t node) const;
  const std::vector<Matrix>& BoneMatrices() const { return bones_; }

  // ---- Actions ----
  HRESULT PlayActionByName(const char* name, int32_t loopMode, int32_t crossFade);
  HRESULT PlayActionByIndex(int32_t loopMode, int32_t index, int32_t crossFade);
  int32_t CountActionsWithPrefix(const char* prefix) const;
  // Draws from the engine's shared generator, or from the one given.
  HRESULT PlayRandomPrefixAction(const char* prefix, int32_t number, float probability);
  HRESULT PlayRandomPrefixAction(const char* prefix, int32_t number, float probability, Random15& random);
  const ActionTrack& CurrentAction() const { return current_; }
  const ActionTrack& PreviousAction() const { return previous_; }
  float FadeWeight() const { return fadeWeight_; }
  int32_t LoopMode() const { return loopMode_; }
  bool ActionEnded() const override { return actionEnded_ != 0; }
  uint32_t Clock() const { return clock_; }
  const std::string& ActionName() const { return actionName_; }
  const std::vector<int32_t>& HiddenGeosets() const { return hiddenGeosets_; }
  bool IsGeosetHidden(int32_t geoset) const;

  // ---- Layouts ----
  void LoadAllLayouts();
  void AddLayout(const char* path, int32_t layoutId, int32_t prefix);
  void ChangeLayout(const char* path, int32_t layoutId, int32_t prefix);
  void RemoveLayout(int32_t layoutId);
  void QueueLayoutOp(int32_t kind, int32_t layoutId, const char* path, int32_t prefix);
  void ClearLayouts();
  const std::vector<LayoutSlot>& LayoutSlots() const { return slots_; }
  const std::vector<LayoutRecord*>& FirstLayouts() const { return firstList_; }
  const std::vector<LayoutRecord*>& SecondLayouts() const { return secondList_; }
  const std::vector<LayoutRequest>& QueuedLayouts() const { return queued_; }

  // ---- Attachments ----
  int32_t AttachModel(const char* parentPoint, const char* childPoint, const char* path, int32_t loadFlag);
  int32_t DetachModel(const char* parentPoint);
  int32_t GetNamePointPosition(Vector3* out) const;
  CVLModel* AttachedChild(int32_t slot) const;
  int32_t ParentAttachment() const { return parentAttachment_; }
  const std::vector<PendingAttachment>& PendingAttachments() const { return pending_; }

  // ---- Drawing ----
  // Pass 0: the first list, pass 1: the second; then the children.
  // E_HANDLE before the build. Each model draws through a guard that puts
  // back what it set (device_state_guard.h).
  HRESULT Render(platform::gfx::IDevice& device, float frameTime, int32_t pass);
  // Every layout untextured in one flat colour (the pick pass).
  HRESULT RenderBlended(platform::gfx::IDevice& device, uint32_t color);

  // ---- Effects ----
  // Draw every particle (ribbon) controller, then those of the attached
  // children; E_HANDLE when not built. A controller whose texture is not
  // ready yet is skipped.
  HRESULT RenderParticles(platform::gfx::IDevice& device, float dt);
  HRESULT RenderRibbons(platform::gfx::IDevice& device, float dt);
  const std::vector<std::unique_ptr<CVLParticleController>>& ParticleControllers() const {
    return particles_;
  }
  const std::vector<std::unique_ptr<CVLRibbonController>>& RibbonControllers() const { return ribbons_; }
  // Whether the model or one of its attached children (at any depth) has a
  // particle (ribbon) controller: what a drawing pass asks before it lists
  // the model for its effects, so an effect on a carried item is drawn too.
  bool CarriesParticles() const;
  bool CarriesRibbons() const;

  // ---- Physics ----
  ModelPhysics& Physics() { return physics_; }
  UnitCharacter* Character() override { return physics_.HasCharacter() ? &physics_ : nullptr; }
  void ModelUpdate(float dt, const Matrix& view, int32_t animate, int32_t effects) override {
    CVLModel::Update(dt, view, animate, effects);
  }
  bool IsBuilt() const override { return ready_ != 0; }
  int32_t CollisionShapeCount() const override { return static_cast<int32_t>(shapes_.size()); }
  const CollisionShapeRecord& CollisionShape(int32_t index) const override { return shapes_[index]; }
  const Matrix* BoneMatrix(int32_t node) const override { return GetBoneMatrix(node); }

 private:
  void Build();
  void Replay();
  void StartAction(int32_t index, int32_t crossFade);
  void StepTime(float dt);
  void ComputeBones(const Matrix& view);
  Matrix LocalMatrix(int32_t entry) const;
  void UpdateHiddenGeosets();
  void UpdateChildren(float dt, const Matrix& view);
  // A child's frame: its time, its pose hung from the parent's bone matrix.
  void StepAsChild(float dt, const Matrix& view, const Matrix* parentBone, const Vector3& parentPivot);
  void MakeSlots();
  static LayoutSlot MakeSlot(const Qmx::ModelData& records, size_t geoset, const Qmx::Layer& layer,
                             const Qmx::Layer* second);
  void ReleaseResourceTextures();
  LayoutRecord* NewRecord(const LayoutSlot& slot, CVLResourceBase* texture);
  void AddRecord(LayoutRecord* record);
  CVLResourceBase* DefaultTexture(int32_t textureId);
  CVLResManager* Manager() const;
  void ResolveOwnAttachPoint();
  // The drawing itself sees only the guard's narrow device.
  HRESULT DrawList(platform::gfx::IDrawDevice& device, float frameTime, int32_t pass);
  HRESULT DrawFlat(platform::gfx::IDrawDevice& device, uint32_t color);
  HRESULT SetPalette(platform::gfx::IDrawDevice& device) const;
  HRESULT DrawRecordGeometry(platform::gfx::IDrawDevice& device, const LayoutRecord& record) const;
  // One controller per particle and ribbon emitter of the resource.
  void MakeEffects();
  // Each controller placed on its emitter's node, animated and stepped.
  void UpdateEffects(float dt, const Matrix& view);

  Vector3 position_;
  Vector3 facing_{0.0f, 0.0f, 1.0f};
  Vector3 right_{-1.0f, 0.0f, 0.0f};
  Vector3 up_{0.0f, 1.0f, 0.0f};
  Matrix world_;
  Matrix unrotatedWorld_;
  Matrix rotation_;
  Vector3 rotationAngles_;
  Vector3 scale_{1.0f, 1.0f, 1.0f};
  Vector3 boxCorners_[8];
  ModelPhysics physics_;
  std::string requestedName_;
  int32_t requestedIndex_ = 0;
  int32_t loopMode_ = 1;
  int32_t actionEnded_ = 0;
  int32_t loadAllPending_ = 0;
  ActionTrack current_;
  ActionTrack previous_;
  float fadeWeight_ = 0.0f;
  std::string actionName_;
  Qmx::CVLQmxModel* resource_ = nullptr;
  int32_t ready_ = 0;
  uint32_t clock_ = 0;
  std::vector<Matrix> bones_;
  std::vector<uint8_t> marks_;
  std::vector<LayoutSlot> slots_;
  std::vector<CVLResourceBase*> resourceTextures_;
  std::vector<LayoutRecord*> secondList_;
  std::vector<LayoutRecord*> firstList_;
  std::vector<LayoutRequest> queued_;
  std::vector<PendingAttachment> pending_;
  std::vector<std::unique_ptr<CVLModel>> children_;
  std::vector<int32_t> hiddenGeosets_;
  std::vector<CollisionShapeRecord> shapes_;
  int32_t parentAttachment_ = -1;
  // The point name a child hangs by, resolved once its resource is built;
  // ownPointMissing_ is set when its resource has no such point.
  std::string ownPointName_;
  int32_t ownPointMissing_ = 0;
  std::vector<std::unique_ptr<CVLParticleController>> particles_;
  std::vector<std::unique_ptr<CVLRibbonController>> ribbons_;
};

}  // namespace VL3D
