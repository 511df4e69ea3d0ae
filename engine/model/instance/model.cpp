/*
 * The model instance moves through a fixed order. BindResource swaps resources through Release,
 * then Build and Replay run once the resource is loaded and has its device objects. Release tears
 * down everything that points into the resource's records before dropping the reference and
 * clearing ready_, so a later bind builds again. UpdateTransform composes the frame, scale,
 * position and extra rotation into world_, then refreshes the box corners and bone element 0 from
 * it.
 */
#include "engine/model/instance/model.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/vector_convert.h"
#include "engine/resource/res_manager.h"

namespace VL3D {

using Qmx::CVLQmxModel;

// Does nothing without a character; otherwise the body position is lowered by the kept vertical
// offset and the transform is rebuilt.
void UnitModel::ModelSyncFromPhysics() {
  UnitCharacter* character = Character();
  if (character == nullptr) return;
  Vector3 position = FromPhysics(character->BodyPosition());
  position.y -= character->Keep().verticalOffset;
  SetPosition(position);
  UpdateTransform();
}

CVLModel::CVLModel() = default;

CVLModel::~CVLModel() {
  ClearLayouts();
  children_.clear();
  ReleaseResourceTextures();
  DestroyModelPhysics(physics_);
  Release();
}

int32_t CVLModel::Release() {
  // The controllers read the resource's emitter records.
  particles_.clear();
  ribbons_.clear();
  if (resource_ != nullptr) {
    // Everything built points into the resource's records: it goes first,
    // and the model counts as not built until another resource is bound.
    ClearLayouts();
    ReleaseResourceTextures();
    children_.clear();
    slots_.clear();
    shapes_.clear();
    hiddenGeosets_.clear();
    bones_.clear();
    marks_.clear();
    // ready_ returns to 0 here, which is what lets BindResource build again for the next resource.
    current_ = previous_ = ActionTrack{};
    fadeWeight_ = 0.0f;
    ready_ = 0;
    // resource_ is cleared before the reference is dropped, so the model no longer names the
    // resource once it may be gone.
    CVLQmxModel* resource = resource_;
    resource_ = nullptr;
    resource->Release();
  }
  // The model's own count is returned unchanged.
  return refCount_;
}

CVLResManager* CVLModel::Manager() const {
  return resource_ != nullptr ? resource_->Manager() : nullptr;
}

void CVLModel::BindResource(CVLQmxModel* resource) {
  // Binding the same resource again skips the release and only retries the build.
  if (resource != resource_) {
    Release();
    resource_ = resource;
  }
  // The ready_ test keeps Build and Replay from running twice.
  if (resource_ == nullptr || ready_ || !resource_->IsLoaded() || !resource_->DeviceObjectsMade()) return;
  Build();
  Replay();
}

void CVLModel::Build() {
  const CVLQmxModel& r = *resource_;
  // There is at least one element, so the root element 0 exists even for a resource with no nodes,
  // and bones_ is never empty once built.
  const uint32_t entries = std::max<uint32_t>(r.Nodes().Count(), 1);
  bones_.assign(entries, Matrix{});
  bones_[0] = world_;
  marks_.assign(entries, 0);
  current_ = previous_ = ActionTrack{};
  fadeWeight_ = 0.0f;
  MakeSlots();
  children_.clear();
  // One empty child slot is made per attachment record.
  children_.resize(r.Records().attachments.size());
  shapes_.clear();
  for (const Qmx::CollisionShape& shape : r.Records().collisionShapes)
    shapes_.push_back(ToCollisionShapeRecord(shape));
  MakeEffects();
  ready_ = 1;
  ResolveOwnAttachPoint();
}

void CVLModel::Replay() {
  if (!requestedName_.empty()) {
    // A copy is passed, so the pointer stays valid even if the call changes requestedName_.
    const std::string name = requestedName_;
    PlayActionByName(name.c_str(), loopMode_, 0);
  } else {
    PlayActionByIndex(loopMode_, requestedIndex_, 0);
  }
  const bool loadAll = loadAllPending_ != 0;
  loadAllPending_ = 0;
  // Taken first: the load-all clears the layouts, and with them the queue.
  std::vector<LayoutRequest> queued;
  queued.swap(queued_);
  if (loadAll) LoadAllLayouts();
  for (const LayoutRequest& q : queued) {
    const char* path = q.path.empty() ? nullptr : q.path.c_str();
    // An add is dropped when the load-all ran; change and remove requests still replay in queue
    // order.
    if (q.kind == kLayoutAdd && !loadAll) AddLayout(path, q.layoutId, q.prefix);
    if (q.kind == kLayoutChange) ChangeLayout(path, q.layoutId, q.prefix);
    if (q.kind == kLayoutRemove) RemoveLayout(q.layoutId);
  }
  std::vector<PendingAttachment> pending;
  // pending_ is emptied first, so each stored attachment is replayed once.
  pending.swap(pending_);
  for (const PendingAttachment& p : pending)
    AttachModel(p.parentPoint.c_str(), p.childPoint.c_str(), p.path.c_str(), p.loadFlag);
}

int32_t CVLModel::EnsureReady() {
  if (ready_) return 1;
  if (resource_ == nullptr || resource_->State() != kResourceLoaded) return 0;
  // MakeReady is tried at most once per call; 0 is returned until the device objects exist.
  if (!resource_->DeviceObjectsMade() && resource_->MakeReady() == 0) return 0;
  if (!resource_->DeviceObjectsMade()) return 0;
  BindResource(resource_);
  UpdateBoundingBox();
  return ready_;
}

int32_t CVLModel::IsLoadFinished() {
  if (!ready_) {
    if (resource_ == nullptr) return 1;
    const int32_t state = resource_->State();
    // Before the build, loading is finished when nothing more can arrive: there is no resource, it
    // failed, or it is loaded but unusable.
    return state == kResourceFailed || (state == kResourceLoaded && !resource_->IsLoaded()) ? 1 : 0;
  }
  // After the build, loading is finished only when every texture of both lists is loaded or
  // failed; a null texture counts as done.
  for (const std::vector<LayoutRecord*>* list : {&firstList_, &secondList_}) {
    for (const LayoutRecord* record : *list) {
      for (const CVLResourceBase* t : {record->texture, record->secondTexture}) {
        if (t != nullptr && t->State() != kResourceLoaded && t->State() != kResourceFailed) return 0;
      }
    }
  }
  return 1;
}

void CVLModel::SyncFromPhysics() {
  ModelSyncFromPhysics();
}

// ---- Transforms ----

void CVLModel::SetDirection(const Vector3& direction) {
  facing_ = Vec3Normalize(direction);
  // up_ is not recomputed, so the facing and up vectors are not made orthogonal here.
  right_ = Vec3Normalize(Vec3Cross(facing_, up_));
}

void CVLModel::RotateFrame(float aboutFacing, float aboutRight, float aboutUp) {
  // All three axes are turned by one matrix and then renormalized, which keeps rounding from
  // slowly stretching the frame.
  const Matrix turn =
      MatrixMultiply(MatrixMultiply(MatrixRotationQuaternion(QuaternionRotationAxis(facing_, aboutFacing)),
                                    MatrixRotationQuaternion(QuaternionRotationAxis(right_, aboutRight))),
                     MatrixRotationQuaternion(QuaternionRotationAxis(up_, aboutUp)));
  facing_ = Vec3Normalize(Vec3TransformNormal(facing_, turn));
  right_ = Vec3Normalize(Vec3TransformNormal(right_, turn));
  up_ = Vec3Normalize(Vec3TransformNormal(up_, turn));
}

namespace {

// Yaw about y, then pitch about x, then roll about z, applied roll first.
Matrix YawPitchRoll(float yaw, float pitch, float roll) {
  const Quaternion qy = QuaternionRotationAxis({0, 1, 0}, yaw);
  const Quaternion qx = QuaternionRotationAxis({1, 0, 0}, pitch);
  const Quaternion qz = QuaternionRotationAxis({0, 0, 1}, roll);
  return MatrixRotationQuaternion(QuaternionMultiply(QuaternionMultiply(qz, qx), qy));
}

}  // namespace

void CVLModel::SetRotation(float x, float y, float z) {
  rotationAngles_ = {x, y, z};
  // x is pitch, y is yaw and z is roll.
  rotation_ = YawPitchRoll(y, x, z);
}

void CVLModel::RotateBy(float x, float y, float z) {
  rotationAngles_ = {x, y, z};
  // The step is composed as rotation_ × new, but the stored angles become only this step's angles,
  // not a running total.
  rotation_ = MatrixMultiply(rotation_, YawPitchRoll(y, x, z));
}

Quaternion CVLModel::GetRotationQuaternion() const {
  // The rotation part: each row freed of its scale, then the matrix's
  // quaternion.
  Vector3 rows[3];
  for (int i = 0; i < 3; ++i)
    rows[i] = Vec3Normalize({rotation_.m[i][0], rotation_.m[i][1], rotation_.m[i][2]});
  return QuaternionFromRotationRows(rows);
}

void CVLModel::UpdateTransform() {
  Matrix m;
  // With the default frame (facing (0,0,1), right (-1,0,0), up (0,1,0)) the rows come out as the
  // identity.
  m.m[0][0] = -right_.x, m.m[0][1] = -right_.y, m.m[0][2] = -right_.z;
  m.m[1][0] = up_.x, m.m[1][1] = up_.y, m.m[1][2] = up_.z;
  m.m[2][0] = facing_.x, m.m[2][1] = facing_.y, m.m[2][2] = facing_.z;
  m = MatrixMultiply(m, MatrixScaling(scale_.x, scale_.y, scale_.z));
  // Row 3 is written after the scaling, so the position itself is not scaled.
  m.m[3][0] = position_.x, m.m[3][1] = position_.y, m.m[3][2] = position_.z;
  unrotatedWorld_ = m;
  world_ = MatrixIsIdentity(rotation_) ? m : MatrixMultiply(rotation_, m);
  UpdateBoundingBox();
  // Bone element 0 follows the new world matrix.
  SetRootMatrix(&world_);
}

void CVLModel::UpdateBoundingBox() {
  Vector3 lo, hi;
  if (resource_ != nullptr && resource_->IsLoaded()) {
    lo = resource_->Records().info.minimum;
    hi = resource_->Records().info.maximum;
  }
  for (int i = 0; i < 8; ++i) {
    // Bit 0 of i picks x, bit 1 picks y and bit 2 picks z; for example i = 5 gives (hi.x, lo.y,
    // hi.z).
    boxCorners_[i] = {(i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z};
    Vec3TransformInPlace(boxCorners_[i], world_);
  }
}

float CVLModel::GetScaledRadius() const {
  float radius = 0.0f;
  if (resource_ != nullptr && resource_->IsLoaded()) radius = resource_->Records().info.boundsRadius;
  // When the resource's radius is 0, the current action's radius is used instead, then scaled by
  // the largest axis; radius 2 with scale (1,3,2) gives 6.
  if (radius == 0.0f && current_.record != nullptr) radius = current_.record->boundsRadius;
  return radius * std::max({scale_.x, scale_.y, scale_.z});
}

// ---- Bones ----

HRESULT CVLModel::SetRootMatrix(const Matrix* matrix) {
  if (bones_.empty()) return E_FAIL;
  // A null matrix resets the root to a default Matrix.
  bones_[0] = matrix != nullptr ? *matrix : Matrix{};
  return S_OK;
}

const Matrix* CVLModel::GetBoneMatrix(int32_t node) const {
  // Object id i lives at element i + 1, so valid ids run from 0 to size − 2; the sum is done in 64
  // bits so id INT32_MAX cannot overflow.
  if (!ready_ || node < 0 || int64_t{node} + 1 >= int64_t(bones_.size())) return nullptr;
  return &bones_[size_t(node) + 1];
}

bool CVLModel::IsGeosetHidden(int32_t geoset) const {
  // This is a linear search over the geosets hidden this frame.
  return std::find(hiddenGeosets_.begin(), hiddenGeosets_.end(), geoset) != hiddenGeosets_.end();
}

}  // namespace VL3D
