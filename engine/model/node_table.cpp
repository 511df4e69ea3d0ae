/*
 * Builds a NodeTable from the model's object lists in two passes. Place puts each record at entry
 * objectId + 1 and remembers its raw parent id. Link then resolves parents, breaks loops and
 * threads the child and sibling links. Link must come after every Place call, because a parent may
 * belong to a list that is placed later.
 */
#include "engine/model/node_table.h"

namespace VL3D::Qmx {
namespace {

// The entry the object was placed at, and its parent id as it stands in the file.
struct Placed {
  int32_t entry;
  int32_t fileParent;
};

class Builder {
 public:
  Builder(NodeTable& table, uint32_t objects) : table_(table) {
    // One entry per object plus the root: 3 bones and 2 helpers give 6 entries, for object ids 0
    // to 4.
    table_.entries.assign(size_t{objects} + 1, NodeEntry{});
    table_.entries[0].type = kNodeRoot;
  }

  template <class Record>
  void Place(const std::vector<Record>& records, NodeType type, bool keepHeader) {
    for (size_t i = 0; i < records.size(); ++i) {
      const Node& node = records[i].node;
      // This is computed in 64 bits so an id of INT32_MAX cannot overflow when 1 is added.
      const int64_t entry = int64_t{node.objectId} + 1;
      if (node.objectId < 0 || entry >= int64_t(table_.entries.size()) ||
          table_.entries[entry].type != kNodeEmpty) {
        ++table_.skippedObjects;
        continue;
      }
      NodeEntry& e = table_.entries[entry];
      e.type = type;
      e.node = keepHeader ? &node : nullptr;
      e.owner = &records[i];
      e.ownerIndex = static_cast<uint32_t>(i);
      e.tracks = &node.tracks;
      placed_.push_back({static_cast<int32_t>(entry), node.parentId});
    }
  }

  void Link() {
    // All parents are set before loops are looked for, because BreakLoops walks chains that run
    // through other entries.
    for (const Placed& p : placed_) table_.entries[p.entry].parent = ParentOf(p);
    BreakLoops();
    for (const Placed& p : placed_) Append(p.entry);
  }

 private:
  int32_t ParentOf(const Placed& p) const {
    const int64_t parent = int64_t{p.fileParent} + 1;
    // A parent of kNone means the object belongs to the root, and it is not counted as reparented.
    if (p.fileParent == kNone) return 0;
    if (p.fileParent < 0 || parent >= int64_t(table_.entries.size()) || parent == p.entry ||
        table_.entries[parent].type == kNodeEmpty) {
      ++table_.reparentedObjects;
      return 0;
    }
    return static_cast<int32_t>(parent);
  }

  // A walk up from an object that has not reached the root after as many
  // steps as there are entries is inside a loop; the entry it stands on is
  // moved to the root, which breaks that loop, and the walk is tried again.
  void BreakLoops() {
    const size_t n = table_.entries.size();
    for (const Placed& p : placed_) {
      for (;;) {
        int32_t at = p.entry;
        size_t steps = 0;
        // Without a loop the root is reached in fewer than n steps. Example: with A -> B -> A, the
        // walk never reaches 0, so the entry it ends on gets parent 0 and the retry reaches the
        // root.
        while (at > 0 && steps < n) {
          at = table_.entries[at].parent;
          ++steps;
        }
        if (at <= 0) break;
        table_.entries[at].parent = 0;
        ++table_.reparentedObjects;
      }
    }
  }

  void Append(int32_t entry) {
    NodeEntry& child = table_.entries[entry];
    NodeEntry& parent = table_.entries[child.parent];
    // No children yet, so the child becomes both first and last child.
    if (parent.lastChild == kNone) {
      parent.firstChild = parent.lastChild = entry;
    } else {
      child.previousSibling = parent.lastChild;
      table_.entries[parent.lastChild].nextSibling = entry;
      parent.lastChild = entry;
    }
  }

  NodeTable& table_;
  std::vector<Placed> placed_;
};

}  // namespace

uint32_t ObjectCount(const ModelData& m) {
  return static_cast<uint32_t>(m.bones.size() + m.helpers.size() + m.particleEmitters.size() +
                               m.ribbonEmitters.size() + m.attachments.size() + m.collisionShapes.size());
}

NodeTable BuildNodeTable(const ModelData& model) {
  NodeTable table;
  // The table is sized by the object count, so any id at or above it is skipped in Place.
  Builder builder(table, ObjectCount(model));
  builder.Place(model.bones, kNodeBone, true);
  builder.Place(model.helpers, kNodeHelper, true);
  builder.Place(model.particleEmitters, kNodeParticleEmitter, false);
  builder.Place(model.ribbonEmitters, kNodeRibbonEmitter, false);
  builder.Place(model.attachments, kNodeAttachment, true);
  builder.Place(model.collisionShapes, kNodeCollisionShape, true);
  builder.Link();
  return table;
}

}  // namespace VL3D::Qmx
