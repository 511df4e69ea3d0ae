// The node table of a model: one entry per animated object plus the root,
// entry index = object id + 1, entry 0 the root. Links are entry indexes,
// -1 for none. Objects are placed in the order bones, helpers, particle
// emitters, ribbon emitters, attachments, collision shapes (each in file
// order) and linked as children of their parents in that order.
//
// File ids are checked: an object whose id is negative, not below the
// object count, or already taken is left out; a parent id that names no
// placed object (or the object itself), or a parent chain that loops, makes
// the object a child of the root.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/model/records.h"

namespace VL3D::Qmx {

enum NodeType : int32_t {
  kNodeEmpty = 0,  // no object has this id
  kNodeRoot = 1,
  kNodeHelper = 2,
  kNodeBone = 3,
  kNodeParticleEmitter = 4,
  kNodeRibbonEmitter = 6,
  kNodeAttachment = 8,
  kNodeCollisionShape = 9,
};

struct NodeEntry {
  int32_t type = kNodeEmpty;
  const Node* node = nullptr;  // null for the root and for emitters
  int32_t parent = kNone;
  int32_t firstChild = kNone;
  int32_t lastChild = kNone;
  int32_t previousSibling = kNone;
  int32_t nextSibling = kNone;
  const void* owner = nullptr;  // the object's record (Bone, Helper, ...)
  uint32_t ownerIndex = 0;      // its position in its list
  const TrackList* tracks = nullptr;
  uint32_t reserved = 0;
};

struct NodeTable {
  std::vector<NodeEntry> entries;
  // Objects left out, and objects moved to the root, for reports.
  uint32_t skippedObjects = 0;
  uint32_t reparentedObjects = 0;

  uint32_t Count() const { return static_cast<uint32_t>(entries.size()); }
};

// The pointers in the table point into model, which must outlive it.
NodeTable BuildNodeTable(const ModelData& model);

// The number of objects: every animated object of the model (the node
// count is this plus the root).
uint32_t ObjectCount(const ModelData& model);

}  // namespace VL3D::Qmx
