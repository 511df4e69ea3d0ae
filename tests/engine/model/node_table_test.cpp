// The node tree: entries by object id, links in file and pass order, and
// objects whose ids or parents name nothing, or loop, kept safe.
#include "engine/model/node_table.h"

#include <gtest/gtest.h>

#include "tools/model-builder/model_parts.h"

using namespace VL3D::Qmx;
using VL3D::ModelBuilder::MakeNode;
using VL3D::ModelBuilder::SampleModel;

TEST(NodeTable, LinksObjectsUnderTheirParentsInPassOrder) {
  const ModelData model = SampleModel();
  const NodeTable table = BuildNodeTable(model);
  ASSERT_EQ(table.Count(), 11u);
  const NodeEntry& root = table.entries[0];
  EXPECT_EQ(root.type, kNodeRoot);
  EXPECT_EQ(root.parent, kNone);
  // Children of the root: the bone Root (1), then the collision shapes.
  std::vector<int32_t> rootChildren;
  for (int32_t c = root.firstChild; c != kNone; c = table.entries[c].nextSibling) rootChildren.push_back(c);
  EXPECT_EQ(rootChildren, (std::vector<int32_t>{1, 8, 9, 10}));
  EXPECT_EQ(root.lastChild, 10);
  // Children of the bone Root (object 0) in pass order: the bone Head, the
  // helper, the ribbon emitter, the attachment attach_haunch.
  std::vector<int32_t> boneChildren;
  for (int32_t c = table.entries[1].firstChild; c != kNone; c = table.entries[c].nextSibling) {
    boneChildren.push_back(c);
  }
  EXPECT_EQ(boneChildren, (std::vector<int32_t>{2, 3, 7, 5}));
  // The bone Head's: the particle emitter before the attachment.
  EXPECT_EQ(table.entries[2].firstChild, 6);
  EXPECT_EQ(table.entries[6].nextSibling, 4);
  EXPECT_EQ(table.entries[2].lastChild, 4);
  EXPECT_EQ(table.entries[3].previousSibling, 2);
  EXPECT_EQ(table.entries[2].previousSibling, kNone);
  EXPECT_EQ(table.entries[2].type, kNodeBone);
  EXPECT_EQ(table.entries[3].type, kNodeHelper);
  EXPECT_EQ(table.entries[6].type, kNodeParticleEmitter);
  EXPECT_EQ(table.entries[6].node, nullptr);  // emitters keep no node header
  EXPECT_EQ(table.entries[6].owner, &model.particleEmitters[0]);
  EXPECT_EQ(table.entries[4].node, &model.attachments[0].node);
  EXPECT_EQ(table.entries[4].parent, 2);  // attach_namepoint hangs from the bone Head
  EXPECT_EQ(table.skippedObjects + table.reparentedObjects, 0u);
}

TEST(NodeTable, BadIdsAndParentsEndAtTheRoot) {
  ModelData model;
  model.bones = {{MakeNode("a", 0, 1), kNone, kNone},  // a and b loop
                 {MakeNode("b", 1, 0), kNone, kNone},
                 {MakeNode("c", 2, 7), kNone, kNone},       // parent past the table
                 {MakeNode("d", 3, 3), kNone, kNone},       // its own parent
                 {MakeNode("e", 1, kNone), kNone, kNone},   // id taken
                 {MakeNode("f", -5, kNone), kNone, kNone},  // negative id
                 {MakeNode("g", 6, 4), kNone, kNone}};      // parent id with no object (entry 5 is empty)
  const NodeTable table = BuildNodeTable(model);
  ASSERT_EQ(table.Count(), 8u);
  EXPECT_EQ(table.skippedObjects, 2u);
  EXPECT_EQ(table.entries[5].type, kNodeEmpty);
  EXPECT_EQ(table.entries[5].parent, kNone);
  // One link of the loop is cut; the other still hangs from it.
  const int32_t aParent = table.entries[1].parent;
  const int32_t bParent = table.entries[2].parent;
  EXPECT_TRUE((aParent == 0 && bParent == 1) || (aParent == 2 && bParent == 0)) << aParent << " " << bParent;
  EXPECT_EQ(table.entries[3].parent, 0);
  EXPECT_EQ(table.entries[4].parent, 0);
  EXPECT_EQ(table.entries[7].parent, 0);
  EXPECT_EQ(table.reparentedObjects, 4u);
  // Every entry's parent chain ends at the root.
  for (uint32_t i = 1; i < table.Count(); ++i) {
    int32_t at = static_cast<int32_t>(i);
    for (uint32_t steps = 0; at > 0 && steps <= table.Count(); ++steps) at = table.entries[at].parent;
    EXPECT_LE(at, 0) << i;
  }
}
