// The per-frame update of a model instance: its time step, the bone
// matrices of the current (and fading) action, the geosets hidden this
// frame and the placement of its attached children.
#include <cmath>

#include "engine/model/instance/model.h"
#include "engine/model/track_interpolation.h"

namespace VL3D {

namespace {

// A bit in a node's flags; nodes with it set are turned toward the camera in ComputeBones.
constexpr uint32_t kNodeBillboard = 8;

// The frame range a track is read in: its global sequence's own loop, or
// the action's.
struct FrameWindow {
  uint32_t frame;
  uint32_t start;
  uint32_t end;
};

FrameWindow WindowFor(const Qmx::Track& track, const ActionTrack& action, uint32_t clock,
                      const std::vector<uint32_t>& globals) {
  // A track bound to a valid global sequence loops on the model's clock instead of the action.
  // With length 1000 and clock 2500 it reads frame 500 in 0..1000. A length of 0 reads frame 0.
  if (track.globalSequence >= 0 && size_t(track.globalSequence) < globals.size()) {
    const uint32_t length = globals[size_t(track.globalSequence)];
    return {length == 0 ? 0 : clock % length, 0, length};
  }
  return {action.frame, action.start, action.end};
}

// The node's transform for one action, in the engine's axes.
Qmx::TransformRecord EvaluateNode(const Qmx::TrackList& tracks, const ActionTrack& action, uint32_t clock,
                                  const std::vector<uint32_t>& globals) {
  Qmx::TransformRecord out;
  float v[4];
  for (const Qmx::Track& track : tracks) {
    const FrameWindow w = WindowFor(track, action, clock, globals);
    // Of each kind, only the first track that interpolates counts; later tracks with the same tag
    // are skipped.
    if (track.tag == Qmx::kTagKGTR && !(out.flags & Qmx::kTransformTranslation) &&
        Qmx::InterpolateTrack(track, w.frame, w.start, w.end, v)) {
      out.translation = Qmx::TurnPoint({v[0], v[1], v[2]});
      out.flags |= Qmx::kTransformTranslation;
    } else if (track.tag == Qmx::kTagKGRT && !(out.flags & Qmx::kTransformRotation) &&
               Qmx::InterpolateTrack(track, w.frame, w.start, w.end, v)) {
      out.rotation = QuaternionNormalize(Qmx::TurnRotation({v[0], v[1], v[2], v[3]}));
      out.flags |= Qmx::kTransformRotation;
    } else if (track.tag == Qmx::kTagKGSC && !(out.flags & Qmx::kTransformScaling) &&
               Qmx::InterpolateTrack(track, w.frame, w.start, w.end, v)) {
      // Scaling is a size along each axis: the axes swap, no sign changes.
      out.scaling = {v[1], v[2], v[0]};
      out.flags |= Qmx::kTransformScaling;
    }
  }
  return out;
}

}  // namespace

Matrix CVLModel::LocalMatrix(int32_t entry) const {
  // entry indexes the nodes, and its pivot sits at entry - 1.
  const Qmx::NodeEntry& e = resource_->Nodes().entries[size_t(entry)];
  // A node without tracks takes its parent's matrix unchanged.
  if (e.tracks == nullptr) return Matrix{};
  const Qmx::ModelData& records = resource_->Records();
  Qmx::TransformRecord pose;
  // With no action (index -1) the pose starts empty, and only a fading old action can give it
  // values.
  if (current_.index >= 0) pose = EvaluateNode(*e.tracks, current_, clock_, records.globalSequences);
  if (previous_.index >= 0) {
    const Qmx::TransformRecord old = EvaluateNode(*e.tracks, previous_, clock_, records.globalSequences);
    // fadeWeight_ runs from 1, just after a cross-fade, down to 0.
    pose = Qmx::BlendTransforms(pose, old, fadeWeight_);
  }
  // Nothing animated gives the identity, so the node moves only with its parent.
  if (pose.flags == 0) return Matrix{};
  const size_t object = size_t(entry) - 1;
  const Vector3 pivot = object < records.pivots.size() ? records.pivots[object] : Vector3{};
  const Vector3* scaling = (pose.flags & Qmx::kTransformScaling) ? &pose.scaling : nullptr;
  const Quaternion* rotation = (pose.flags & Qmx::kTransformRotation) ? &pose.rotation : nullptr;
  const Vector3* translation = (pose.flags & Qmx::kTransformTranslation) ? &pose.translation : nullptr;
  // Scaling and rotation both turn about the pivot, and then the translation is added.
  return MatrixTransformation(&pivot, nullptr, scaling, &pivot, rotation, translation);
}

void CVLModel::ComputeBones(const Matrix& view) {
  const std::vector<Qmx::NodeEntry>& entries = resource_->Nodes().entries;
  const size_t count = std::min(entries.size(), bones_.size());
  // Every node is recomputed on each call. Entry 0 counts as done, and its matrix is the base of
  // every chain.
  std::fill(marks_.begin(), marks_.end(), 0);
  if (!marks_.empty()) marks_[0] = 1;
  Matrix viewInverse;
  const bool haveViewInverse = MatrixInverse(viewInverse, view);
  const std::vector<Vector3>& pivots = resource_->Records().pivots;
  std::vector<int32_t> chain;
  for (size_t start = 1; start < count; ++start) {
    // Walk up to the first done node; the walk is bounded by the node count
    // and stops at anything that is not a valid entry.
    chain.clear();
    int32_t at = static_cast<int32_t>(start);
    // The chain.size() < count bound stops a loop in the parent links from walking forever.
    while (at > 0 && size_t(at) < count && !marks_[size_t(at)] && chain.size() < count) {
      chain.push_back(at);
      at = entries[size_t(at)].parent;
    }
    // A walk that ended at an invalid entry, or hit the size bound at an unfinished node, hangs
    // the chain from entry 0.
    if (at < 0 || size_t(at) >= count || (at > 0 && !marks_[size_t(at)])) at = 0;
    // The chain is built from the top down, so each parent is done before its child. For node 5
    // with parent 3 and grandparent 0, the chain holds 5 then 3: node 3 is built on bones_[0],
    // then node 5 on bones_[3]. A later start at 3 finds it already done.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
      const int32_t node = *it;
      const int32_t parent = it == chain.rbegin() ? at : *(it - 1);
      // Row-vector order: the node's local transform comes first, then the parent's.
      Matrix bone = MatrixMultiply(LocalMatrix(node), bones_[size_t(parent)]);
      const Qmx::Node* header = entries[size_t(node)].node;
      // When the view cannot be inverted, billboard nodes keep their plain bone.
      if (header != nullptr && (header->flags & kNodeBillboard) && haveViewInverse) {
        // Turned toward the viewer: the camera's orientation about the node's
        // pivot, wherever the pivot has moved to.
        const size_t object = size_t(node) - 1;
        const Vector3 pivot = object < pivots.size() ? pivots[object] : Vector3{};
        Vector3 placed = pivot;
        Vec3TransformInPlace(placed, bone);
        Matrix turn = viewInverse;
        turn.m[3][0] = turn.m[3][1] = turn.m[3][2] = 0.0f;
        // The node's own rotation and scaling are dropped. Points turn by the camera's orientation
        // about the pivot, then move to where the bone put the pivot.
        bone = MatrixMultiply(MatrixMultiply(MatrixTranslation(-pivot.x, -pivot.y, -pivot.z), turn),
                              MatrixTranslation(placed.x, placed.y, placed.z));
      }
      bones_[size_t(node)] = bone;
      marks_[size_t(node)] = 1;
    }
  }
}

void CVLModel::UpdateHiddenGeosets() {
  hiddenGeosets_.clear();
  for (const Qmx::GeosetAnimation& animation : resource_->Records().geosetAnimations) {
    const Qmx::Track* alpha = animation.AlphaTrack();
    if (alpha == nullptr) continue;
    float value = 1.0f;
    // Reads the action's frame range, never a global sequence. Only an alpha of exactly 0 hides
    // the geoset; a track that does not interpolate leaves it shown.
    if (!Qmx::InterpolateTrack(*alpha, current_.frame, current_.start, current_.end, &value)) continue;
    if (value == 0.0f) hiddenGeosets_.push_back(animation.geosetId);
  }
}

void CVLModel::Update(float dt, const Matrix& view, int32_t animate, int32_t effects) {
  // Nothing steps before the resource is ready, not even the clock.
  if (!EnsureReady()) return;
  // Time moves even when animate is 0, so actions, fades and global sequences keep running.
  StepTime(dt);
  if (animate) {
    ComputeBones(view);
    UpdateHiddenGeosets();
    UpdateChildren(dt, view);
  }
  if (effects) UpdateEffects(dt, view);
}

void CVLModel::UpdateChildren(float dt, const Matrix& view) {
  const Qmx::ModelData& records = resource_->Records();
  // Only slots that also have an attachment record are placed.
  for (size_t slot = 0; slot < children_.size() && slot < records.attachments.size(); ++slot) {
    CVLModel* child = children_[slot].get();
    if (child == nullptr) continue;
    const int32_t object = records.attachments[slot].node.objectId;
    const Vector3 pivot =
        object >= 0 && size_t(object) < records.pivots.size() ? records.pivots[size_t(object)] : Vector3{};
    // A parent bone of null leaves the child posed with no root matrix.
    child->StepAsChild(dt, view, GetBoneMatrix(object), pivot);
    // The child learns during its own step that its point is missing, and is then destroyed here.
    if (child->ownPointMissing_) children_[slot].reset();
  }
}

void CVLModel::StepAsChild(float dt, const Matrix& view, const Matrix* parentBone,
                           const Vector3& parentPivot) {
  if (!EnsureReady() || ownPointMissing_) return;
  StepTime(dt);
  // This first pass, with no root matrix, finds where the child's own point sits in its own space
  // this frame.
  SetRootMatrix(nullptr);
  ComputeBones(view);
  if (parentBone != nullptr) {
    Matrix root = *parentBone;
    const Qmx::ModelData& records = resource_->Records();
    if (parentAttachment_ >= 0 && size_t(parentAttachment_) < records.attachments.size()) {
      // The child's own point, as posed this frame, moved onto the parent's.
      const int32_t object = records.attachments[size_t(parentAttachment_)].node.objectId;
      Vector3 own =
          object >= 0 && size_t(object) < records.pivots.size() ? records.pivots[size_t(object)] : Vector3{};
      if (const Matrix* bone = GetBoneMatrix(object)) Vec3TransformInPlace(own, *bone);
      const Vector3 shift = parentPivot - own;
      // Moves the child so its point lands on the parent's pivot, and the parent's bone then
      // carries both. For example, an own point posed at (0, 0, 10) and a parent pivot of (5, 0,
      // 0) give a shift of (5, 0, -10).
      root = MatrixMultiply(MatrixTranslation(shift.x, shift.y, shift.z), *parentBone);
    }
    SetRootMatrix(&root);
    // The second pass rebuilds every bone on the new root.
    ComputeBones(view);
  }
  UpdateHiddenGeosets();
  UpdateChildren(dt, view);
  // Placed for this frame: its effects follow it, as a top model's do.
  UpdateEffects(dt, view);
}

}  // namespace VL3D
