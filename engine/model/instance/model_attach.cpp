// Child models hung on the attachment points of a model's resource, and
// the name point above a model.
#include <cstring>

#include "engine/model/instance/model.h"
#include "engine/resource/res_manager.h"
#include "engine/resource/resource_key.h"

namespace VL3D {

namespace {

// Null gives an empty string; otherwise the result holds at most max characters, stopping at the
// first NUL.
std::string Cut(const char* text, size_t max) {
  return text == nullptr ? std::string() : std::string(text, strnlen(text, max));
}

}  // namespace

int32_t CVLModel::AttachModel(const char* parentPoint, const char* childPoint, const char* path,
                              int32_t loadFlag) {
  if (parentPoint == nullptr || path == nullptr) return 0;
  // An empty child point counts as none, so the child is placed by its root and not by a point of
  // its own.
  if (childPoint != nullptr && *childPoint == '\0') childPoint = nullptr;
  // Before this model is ready, the request is queued with its strings cut to size and reported as
  // done (1). The point is only checked when the request is replayed.
  if (!ready_) {
    pending_.push_back({Cut(parentPoint, kAttachPointNameMax), Cut(childPoint, kAttachPointNameMax),
                        Cut(path, kResourceNameSize - 1), loadFlag});
    return 1;
  }
  const int32_t slot = resource_->FindAttachmentIndex(parentPoint);
  // The parent point must name an attachment that has a child slot.
  if (slot < 0 || size_t(slot) >= children_.size()) return 0;
  CVLResManager* manager = Manager();
  // A prefix of 0 means the program folder is not put in front of the path.
  const std::string resolved = ResolveResourcePath(manager, path, 0);
  if (manager == nullptr || resolved.empty()) return 0;
  CVLResourceBase* loaded = nullptr;
  manager->LoadModel(&loaded, ResourceKey(resolved).c_str(), resolved.c_str(), loadFlag != 0);
  auto* childResource = dynamic_cast<Qmx::CVLQmxModel*>(loaded);
  // A resource that is no model, or that failed to load, gives back the reference LoadModel handed
  // out.
  if (childResource == nullptr || childResource->State() == kResourceFailed) {
    if (loaded != nullptr) loaded->Release();
    return 0;
  }
  // The child's point is looked up now when its resource is there, else
  // once it has loaded (the child then drops out if the point is missing).
  const bool childLoaded = childResource->State() == kResourceLoaded && childResource->IsLoaded();
  // A child still loading is accepted here. Its point is resolved later into parentAttachment_ and
  // ownPointMissing_.
  if (childPoint != nullptr && childLoaded && childResource->FindAttachmentIndex(childPoint) < 0) {
    childResource->Release();
    return 0;
  }
  auto child = std::make_unique<CVLModel>();
  child->AddRef();  // held by this model: it animates
  child->ownPointName_ = Cut(childPoint, kAttachPointNameMax);
  child->BindResource(childResource);
  child->EnsureReady();
  child->LoadAllLayouts();
  // Any child already in this slot is destroyed when the new one takes its place.
  children_[size_t(slot)] = std::move(child);
  return 1;
}

void CVLModel::ResolveOwnAttachPoint() {
  // -1 means the child is placed by its root. ownPointMissing_ makes the parent's UpdateChildren
  // drop the child.
  parentAttachment_ = -1;
  ownPointMissing_ = 0;
  if (ownPointName_.empty()) return;
  parentAttachment_ = resource_->FindAttachmentIndex(ownPointName_.c_str());
  if (parentAttachment_ < 0) ownPointMissing_ = 1;
}

int32_t CVLModel::DetachModel(const char* parentPoint) {
  if (parentPoint == nullptr) return 0;
  if (!ready_) {
    // Only the first queued request for that point is removed, and the strings compare by content.
    for (auto it = pending_.begin(); it != pending_.end(); ++it) {
      if (it->parentPoint == parentPoint) {
        pending_.erase(it);
        return 1;
      }
    }
    return 0;
  }
  const int32_t slot = resource_->FindAttachmentIndex(parentPoint);
  // A point with no slot still reports 1.
  if (slot >= 0 && size_t(slot) < children_.size()) children_[size_t(slot)].reset();
  return 1;
}

CVLModel* CVLModel::AttachedChild(int32_t slot) const {
  if (slot < 0 || size_t(slot) >= children_.size()) return nullptr;
  return children_[size_t(slot)].get();
}

int32_t CVLModel::GetNamePointPosition(Vector3* out) const {
  if (!ready_ || out == nullptr) return 0;
  const Qmx::Attachment* point = resource_->FindAttachment("attach_namepoint");
  if (point == nullptr) return 0;
  const Matrix* bone = GetBoneMatrix(point->node.objectId);
  if (bone == nullptr) return 0;
  const std::vector<Vector3>& pivots = resource_->Records().pivots;
  const int32_t object = point->node.objectId;
  // The point's pivot, moved by its bone, gives the position in model space. An object without a
  // pivot uses the origin.
  Vector3 p = size_t(object) < pivots.size() ? pivots[size_t(object)] : Vector3{};
  Vec3TransformInPlace(p, *bone);
  *out = p;
  return 1;
}

}  // namespace VL3D
