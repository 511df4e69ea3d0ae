/*
 * Builds model records by hand: tracks sized to their keys, nodes, and geoset geometry authored in
 * the engine's axes and turned to the file's with UnturnPoint. AddBox hands each face's four
 * corners to AddTriangles, which appends vertices and index triples offset past the existing
 * vertices and resets the geoset's face type, face group and uv-set count after every call.
 * SetMatrixGroups then flattens the node lists that the vertices' group numbers index. SampleModel
 * uses these helpers to fill every list WriteModel writes, plus the model info.
 */
#include "tools/model-builder/model_parts.h"

namespace VL3D::ModelBuilder {

using namespace VL3D::Qmx;

// The value kind comes from the tag, and the key size from that kind and the interpolation, so
// callers pass only frames and a flat list of floats.
Track MakeTrack(uint32_t tag, uint32_t interpolation, std::vector<uint32_t> frames, std::vector<float> values,
                int32_t globalSequence) {
  Track track;
  track.tag = tag;
  track.kind = TrackValueKind(tag);
  track.interpolation = interpolation;
  track.globalSequence = globalSequence;
  track.keySize = TrackKeySize(track.kind, interpolation);
  track.frames = std::move(frames);
  track.values = std::move(values);
  // The values are padded with zeros or cut to exactly one stride per frame. With 3 frames and a
  // stride of 3, values ends at 9 floats whatever length was passed.
  track.values.resize(track.frames.size() * track.KeyStride());
  return track;
}

Node MakeNode(std::string name, int32_t objectId, int32_t parentId, TrackList tracks) {
  Node node;
  node.name = std::move(name);
  node.objectId = objectId;
  node.parentId = parentId;
  node.tracks = std::move(tracks);
  return node;
}

void AddTriangles(Geoset& geoset, const std::vector<Vertex>& vertices,
                  const std::vector<uint16_t>& triangles) {
  // The caller's indices count from 0 within its own vertices, and base shifts them past the
  // vertices already stored. The indices are 16-bit, so the geoset must stay under 65536 vertices
  // for these offsets to hold.
  const uint16_t base = static_cast<uint16_t>(geoset.positions.size());
  for (const Vertex& v : vertices) {
    geoset.positions.push_back(UnturnPoint(v.position));
    geoset.normals.push_back(UnturnPoint(v.normal));
    geoset.uvs.push_back(v.uv);
    geoset.vertexGroups.push_back(v.group);
  }
  // A trailing 1 or 2 indices that don't make a whole triangle are dropped. Writing the test as i
  // + 2 < size rather than i < size - 2 keeps an empty list from wrapping around.
  for (size_t i = 0; i + 2 < triangles.size(); i += 3) {
    // Each triple is stored reversed (2, 1, 0), which gives the file's winding order.
    geoset.indices.push_back(static_cast<uint16_t>(base + triangles[i + 2]));
    geoset.indices.push_back(static_cast<uint16_t>(base + triangles[i + 1]));
    geoset.indices.push_back(static_cast<uint16_t>(base + triangles[i]));
  }
  // These are replaced rather than appended, so there is always one triangle group covering every
  // index so far. After one AddBox that is 6 faces × 6 = 36 indices.
  geoset.faceTypes = {kFaceTypeTriangles};
  geoset.faceGroups = {static_cast<uint32_t>(geoset.indices.size())};
  geoset.uvSetCount = 1;
}

void AddBox(Geoset& geoset, const Vector3& lo, const Vector3& hi, uint8_t group, const UvRect& uv) {
  struct Face {
    Vector3 normal;
    Vector3 corners[4];  // clockwise seen from outside
  };
  const Face faces[] = {
      {{0, 0, -1}, {{lo.x, lo.y, lo.z}, {lo.x, hi.y, lo.z}, {hi.x, hi.y, lo.z}, {hi.x, lo.y, lo.z}}},
      {{0, 0, 1}, {{hi.x, lo.y, hi.z}, {hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z}, {lo.x, lo.y, hi.z}}},
      {{-1, 0, 0}, {{lo.x, lo.y, hi.z}, {lo.x, hi.y, hi.z}, {lo.x, hi.y, lo.z}, {lo.x, lo.y, lo.z}}},
      {{1, 0, 0}, {{hi.x, lo.y, lo.z}, {hi.x, hi.y, lo.z}, {hi.x, hi.y, hi.z}, {hi.x, lo.y, hi.z}}},
      {{0, 1, 0}, {{lo.x, hi.y, lo.z}, {lo.x, hi.y, hi.z}, {hi.x, hi.y, hi.z}, {hi.x, hi.y, lo.z}}},
      {{0, -1, 0}, {{lo.x, lo.y, hi.z}, {lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, lo.y, hi.z}}},
  };
  // Texture v grows downward: the corners at hi.y (the second and third) take v0, and the lo.y
  // corners take v1.
  const Vector2 uvs[] = {{uv.u0, uv.v1}, {uv.u0, uv.v0}, {uv.u1, uv.v0}, {uv.u1, uv.v1}};
  for (const Face& face : faces) {
    std::vector<Vertex> vertices;
    for (int i = 0; i < 4; ++i) vertices.push_back({face.corners[i], face.normal, uvs[i], group});
    // Each face gets its own four vertices, so normals stay flat at the edges: 24 vertices per
    // box. The quad is split along corners 0 and 2 into two triangles that keep the clockwise
    // order.
    AddTriangles(geoset, vertices, {0, 1, 2, 0, 2, 3});
  }
}

// Earlier groups are cleared first. matrixGroupSizes[i] counts group i's entries in the flat
// matrixIndices, so {{1}, {0, 1}} gives sizes {1, 2} and indices {1, 0, 1}.
void SetMatrixGroups(Geoset& geoset, const std::vector<std::vector<uint32_t>>& groups) {
  geoset.matrixGroupSizes.clear();
  geoset.matrixIndices.clear();
  for (const auto& group : groups) {
    geoset.matrixGroupSizes.push_back(static_cast<uint32_t>(group.size()));
    geoset.matrixIndices.insert(geoset.matrixIndices.end(), group.begin(), group.end());
  }
}

ModelData SampleModel() {
  ModelData m;
  m.hasInfo = true;
  m.info = {"Sample", "", 50.0f, {-10, -20, -30}, {10, 20, 30}, 150};
  m.sequencesTaken = true;
  m.sequences = {{"Stand", 0, 1000, 0.0f, 0, 0.0f, 0, 40.0f, {-1, -2, -3}, {1, 2, 3}},
                 {"Walk", 1100, 1900, 120.0f, 1, 0.5f, 2, 45.0f, {-4, -5, -6}, {4, 5, 6}}};
  m.globalSequencesTaken = true;
  m.globalSequences = {2000};
  m.texturesTaken = true;
  m.textures = {{0, "Textures\\Skin.dds", 3}, {1, "Textures\\Wood.dds", 0}};
  m.materialsTaken = true;
  Layer base{0, 0, 0, kNone, 0, 1.0f, {}, 0};
  Layer glow{2, 1, 1, 0, 0, 0.5f, {}, 0};
  glow.tracks = {MakeTrack(kTagKMTA, kInterpolationLinear, {0, 500}, {0.0f, 1.0f}),
                 MakeTrack(kTagKMTF, kInterpolationNone, {0}, {1.0f})};
  m.materials = {{0, 0, {base}}, {1, 16, {base, glow}}};
  m.textureAnimations = {{{MakeTrack(kTagKTAT, kInterpolationLinear, {0, 1000}, {0, 0, 0, 1, 0, 0}),
                           MakeTrack(kTagKTAR, kInterpolationHermite, {0}, {0, 0, 1, 0, 0, 0, 0, 0, 0}),
                           MakeTrack(kTagKTAS, kInterpolationBezier, {0}, {1, 1, 1, 0, 0, 0, 0, 0, 0})}}};

  Geoset body;
  AddBox(body, {-5, 0, -5}, {5, 20, 5}, 0);
  SetMatrixGroups(body, {{0}});
  body.materialId = 0;
  body.boundsRadius = 20.0f;
  body.extents = {{20.0f, {-5, 0, -5}, {5, 20, 5}}, {21.0f, {-6, 0, -6}, {6, 21, 6}}};
  Geoset head;
  AddBox(head, {-3, 20, -3}, {3, 26, 3}, 1);
  // Every second head vertex is moved to group 0 while the rest keep group 1, so the head uses
  // both of the groups set on the next line.
  for (size_t i = 0; i < head.vertexGroups.size(); i += 2) head.vertexGroups[i] = 0;
  SetMatrixGroups(head, {{1}, {0, 1}});
  head.materialId = 1;
  head.selectionGroup = 2;
  m.geosetsTaken = true;
  m.geosets = {body, head};
  GeosetAnimation fade{1.0f, 0, {1, 1, 1}, 1, {}};
  fade.tracks = {MakeTrack(kTagKGAO, kInterpolationLinear, {0, 1000}, {1.0f, 0.0f}),
                 MakeTrack(kTagKGAC, kInterpolationNone, {0}, {1, 0.5f, 0})};
  m.geosetAnimations = {fade};

  // Two keys of four floats each for the linear rotation track. Passing turn and turn + 8 as a
  // range copies all eight.
  const float turn[] = {0, 0, 0, 1, 0, 0, 0.38268343f, 0.9238795f};
  m.bones = {
      {MakeNode("Root", 0, kNone,
                {MakeTrack(kTagKGTR, kInterpolationHermite, {0, 1000},
                           {0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 10, 0, 1, 0, 0, 0, 0}),
                 MakeTrack(kTagKGRT, kInterpolationLinear, {0, 1000}, {turn, turn + 8})}),
       kNone, kNone},
      {MakeNode("Head", 1, 0, {MakeTrack(kTagKGSC, kInterpolationBezier, {0}, {1, 1, 1, 0, 0, 0, 0, 0, 0})}),
       1, 0}};
  m.helpers = {{MakeNode("Hand", 2, 0)}};
  m.attachments = {
      {MakeNode("attach_namepoint", 3, 1), "", 0, 0},
      {MakeNode("attach_haunch", 4, 0, {MakeTrack(Tag("KATV"), kInterpolationNone, {0}, {1.0f})}),
       "Effects\\Seat.mdx", 0, 1}};
  // Ten pivots, indexed by object id 0 to 9: bones 0 and 1, helper 2, attachments 3 and 4, the
  // particle emitter 5, the ribbon 6 and the collision shapes 7 to 9.
  m.pivots = {{0, 0, 0}, {0, 20, 0}, {4, 10, 0}, {0, 27, 0}, {0, 8, 0},
              {0, 0, 0}, {0, 0, 0},  {0, 0, 0},  {0, 0, 0},  {0, 0, 0}};
  ParticleEmitterData sparks;
  sparks.speed = 10.0f;
  sparks.lifespan = 1.5f;
  sparks.emissionRate = 20.0f;
  sparks.rows = sparks.columns = 1;
  sparks.segmentColors = {Vector3{1, 1, 1}, Vector3{1, 0.5f, 0}, Vector3{1, 0, 0}};
  sparks.segmentAlphas = {255, 128, 0};
  sparks.segmentScaling = {1, 2, 3};
  sparks.headIntervals = {0, 1, 1};
  sparks.tailDecayIntervals = {2, 3, 4};
  sparks.textureId = 1;
  sparks.replaceableId = 7;
  m.particleEmitters = {{MakeNode("Sparks", 5, 1),
                         sparks,
                         {MakeTrack(Tag("KP2E"), kInterpolationLinear, {0, 500}, {20.0f, 0.0f})}}};
  RibbonEmitterData trail{5.0f, 5.0f, 1.0f, {1, 0, 0}, 0.5f, 0, 30, 1, 1, 1, 0.0f};
  m.ribbonEmitters = {
      {MakeNode("Trail", 6, 0), trail, {MakeTrack(Tag("KRVS"), kInterpolationNone, {0}, {1.0f})}}};
  CollisionShape box{MakeNode("Floor", 7, kNone), kShapeBox, {-50, -1, -50}, {50, 0, 50}, 0.0f, 0.0f};
  CollisionShape cylinder{MakeNode("Post", 8, kNone), kShapeCylinder, {0, 0, 0}, {}, 30.0f, 4.0f};
  CollisionShape sphere{MakeNode("Ball", 9, kNone), kShapeSphere, {0, 10, 0}, {}, 0.0f, 6.0f};
  m.collisionShapes = {box, cylinder, sphere};
  return m;
}

}  // namespace VL3D::ModelBuilder
