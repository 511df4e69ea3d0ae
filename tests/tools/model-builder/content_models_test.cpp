// The demo content's model descriptions: each builds a model that reads
// back whole (no geoset left out, no object moved or dropped), and the
// avatar and the furniture carry the actions and points the client asks for.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "engine/model/geoset_merge.h"
#include "engine/model/model_reader.h"
#include "engine/model/node_table.h"
#include "tools/model-builder/description.h"
#include "tools/model-builder/model_writer.h"

using namespace VL3D;
using namespace VL3D::Qmx;

namespace {

ModelData Build(const std::string& name) {
  std::ifstream in(std::string(ORV_SOURCE_DIR) + "/content/models/" + name + ".txt");
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  ModelData described;
  std::string error;
  EXPECT_TRUE(ModelBuilder::ParseDescription(text, described, error)) << name << ": " << error;
  ModelData model;
  EXPECT_EQ(ReadModel(ModelBuilder::WriteModel(described), model), S_OK) << name;
  return model;
}

bool HasAttachment(const ModelData& model, const char* name) {
  for (const Attachment& a : model.attachments) {
    if (a.node.name == name) return true;
  }
  return false;
}

}  // namespace

TEST(ContentModels, EveryDescriptionBuildsAWholeModel) {
  int count = 0;
  for (const auto& entry :
       std::filesystem::directory_iterator(std::string(ORV_SOURCE_DIR) + "/content/models")) {
    if (entry.path().extension() != ".txt") continue;
    const std::string name = entry.path().stem().string();
    const ModelData model = Build(name);
    const MergedGeometry merged = MergeGeosets(model, ObjectCount(model));
    EXPECT_EQ(merged.DroppedCount(), 0u) << name;
    EXPECT_GT(merged.indices.size(), 0u) << name;
    const NodeTable nodes = BuildNodeTable(model);
    EXPECT_EQ(nodes.skippedObjects + nodes.reparentedObjects, 0u) << name;
    EXPECT_EQ(model.pivots.size() + 1, nodes.Count()) << name;
    ++count;
  }
  EXPECT_GE(count, 7);
}

TEST(ContentModels, AvatarAndFurnitureCarryTheirActionsAndPoints) {
  const ModelData avatar = Build("avatar");
  std::set<std::string> actions;
  for (const Sequence& s : avatar.sequences) actions.insert(s.name);
  for (const char* action : {"stand1", "walk", "run", "back", "jump_start", "jump", "jump_end",
                             "jump_landrun", "turnleft", "turnright", "sit1", "lying1", "dance1", "talk1"}) {
    EXPECT_TRUE(actions.count(action)) << action;
  }
  EXPECT_TRUE(HasAttachment(avatar, "attach_haunch"));
  EXPECT_TRUE(HasAttachment(avatar, "attach_namepoint"));
  EXPECT_TRUE(HasAttachment(Build("chair"), "attach_haunch"));
  EXPECT_TRUE(HasAttachment(Build("sofa"), "attach_haunch_1"));
  EXPECT_TRUE(HasAttachment(Build("bed"), "attach_haunch"));
  for (const char* solid : {"floor", "wall", "chair"}) {
    EXPECT_FALSE(Build(solid).collisionShapes.empty()) << solid;
  }
}

// People appear on the teleporter and walk off it any way they like, and
// the pointer reaches what stands beyond it: it lies on the floor, a little
// above the floor's top (y = 0), and nothing of it is solid.
TEST(ContentModels, TheTeleporterIsAPadOnTheFloor) {
  const ModelData portal = Build("portal");
  EXPECT_TRUE(portal.collisionShapes.empty());
  EXPECT_GT(portal.info.minimum.y, 0.0f);
  EXPECT_LE(portal.info.maximum.y, 2.0f);
  EXPECT_GE(portal.info.maximum.x - portal.info.minimum.x, 80.0f) << "room for a person to stand on";
}

// The home shows both effects: sparks in the portal, a trail on the
// avatar's right hand.
TEST(ContentModels, PortalSparksAndHandTrail) {
  const ModelData portal = Build("portal");
  ASSERT_EQ(portal.particleEmitters.size(), 1u);
  EXPECT_GT(portal.particleEmitters[0].data.emissionRate, 0.0f);
  EXPECT_LT(portal.particleEmitters[0].data.textureId, portal.textures.size());
  const ModelData avatar = Build("avatar");
  ASSERT_EQ(avatar.ribbonEmitters.size(), 1u);
  const RibbonEmitter& trail = avatar.ribbonEmitters[0];
  EXPECT_EQ(trail.node.parentId, 4);  // ArmRight
  ASSERT_LT(trail.data.materialId, avatar.materials.size());
  EXPECT_GT(trail.data.emissionRate * trail.data.lifespan, 0.0f);
}
