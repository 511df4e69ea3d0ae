// What the reader takes from a model file, decoded field by field into
// records of their own, so nothing points into the file bytes. Points of the
// model, sequence, pivot and collision records are already turned into the
// engine's left-handed axes; geoset vertices and track values stay in the
// file's axes. Links that may name nothing hold -1 for none.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/math/quaternion.h"
#include "engine/math/vector.h"
#include "engine/model/track.h"

namespace VL3D::Qmx {

inline constexpr int32_t kNone = -1;

// The file's (x, y, z) in the engine's axes: (y, z, -x). A mirroring, so
// triangles built from turned points have their order reversed.
inline Vector3 TurnPoint(const Vector3& p) {
  return {p.y, p.z, -p.x};
}
// The inverse, for writers: engine axes back to the file's.
inline Vector3 UnturnPoint(const Vector3& p) {
  return {-p.z, p.x, p.y};
}
// A rotation of the file's axes as the same rotation seen in the engine's:
// the axis turns like a point and, the turn being a mirroring, the angle
// changes sign; (x, y, z) is the axis times sin(angle / 2).
inline Quaternion TurnRotation(const Quaternion& q) {
  const Vector3 v = TurnPoint({q.x, q.y, q.z});
  return {-v.x, -v.y, -v.z, q.w};
}
inline Quaternion UnturnRotation(const Quaternion& q) {
  const Vector3 v = UnturnPoint({q.x, q.y, q.z});
  return {-v.x, -v.y, -v.z, q.w};
}

// Common header of animated objects.
struct Node {
  std::string name;
  int32_t objectId = kNone;
  int32_t parentId = kNone;
  uint32_t flags = 0;
  TrackList tracks;
  bool operator==(const Node&) const = default;
};

struct ModelInfo {
  std::string name;
  std::string animationFile;
  float boundsRadius = 0.0f;
  Vector3 minimum;
  Vector3 maximum;
  uint32_t blendTime = 0;
  bool operator==(const ModelInfo&) const = default;
};

struct Sequence {
  std::string name;
  uint32_t startFrame = 0;
  uint32_t endFrame = 0;
  float moveSpeed = 0.0f;
  uint32_t flags = 0;  // non-zero: does not loop
  float rarity = 0.0f;
  uint32_t syncPoint = 0;
  float boundsRadius = 0.0f;
  Vector3 minimum = {};
  Vector3 maximum = {};
  bool operator==(const Sequence&) const = default;
};

struct TextureRecord {
  uint32_t replaceableId = 0;
  std::string fileName;
  uint32_t flags = 0;
  bool operator==(const TextureRecord&) const = default;
};

struct Layer {
  uint32_t filterMode = 0;
  uint32_t shadingFlags = 0;
  uint32_t textureId = 0;
  int32_t textureAnimationId = kNone;
  uint32_t coordId = 0;
  float alpha = 1.0f;
  TrackList tracks;           // read only when the first is "KMTA" or "KMTF"
  uint32_t textureFlags = 0;  // the texture record's flags, bound after the walk
  const Track* AlphaTrack() const { return FindTrack(tracks, kTagKMTA); }
  const Track* TextureIdTrack() const { return FindTrack(tracks, kTagKMTF); }
  bool operator==(const Layer&) const = default;
};

inline constexpr size_t kMaxLayers = 8;

struct Material {
  uint32_t priorityPlane = 0;
  uint32_t flags = 0;
  std::vector<Layer> layers;  // at most kMaxLayers
  bool operator==(const Material&) const = default;
};

struct TextureAnimation {
  TrackList tracks;
  const Track* Translation() const { return FindTrack(tracks, kTagKTAT); }
  const Track* Rotation() const { return FindTrack(tracks, kTagKTAR); }
  const Track* Scaling() const { return FindTrack(tracks, kTagKTAS); }
  bool operator==(const TextureAnimation&) const = default;
};

struct Extent {
  float boundsRadius = 0.0f;
  Vector3 minimum;
  Vector3 maximum;
  bool operator==(const Extent&) const = default;
};

inline constexpr uint32_t kFaceTypeTriangles = 4;

struct Geoset {
  std::vector<Vector3> positions;  // file axes
  std::vector<Vector3> normals;    // file axes
  std::vector<uint32_t> faceTypes;
  std::vector<uint32_t> faceGroups;   // index count of each face group
  std::vector<uint16_t> indices;      // three per triangle, relative to the geoset
  std::vector<uint8_t> vertexGroups;  // per vertex: its matrix group
  std::vector<uint32_t> matrixGroupSizes;
  std::vector<uint32_t> matrixIndices;  // all groups' node indices in order
  uint32_t materialId = 0;
  uint32_t selectionGroup = 0;
  uint32_t selectionFlags = 0;
  float boundsRadius = 0.0f;
  Vector3 minimum;
  Vector3 maximum;
  std::vector<Extent> extents;  // one per sequence
  uint32_t uvSetCount = 0;
  std::vector<Vector2> uvs;  // the first set, kept only when it has one pair per vertex

  uint32_t TriangleCount() const { return static_cast<uint32_t>(indices.size() / 3); }
  bool operator==(const Geoset&) const = default;
};

struct GeosetAnimation {
  float alpha = 1.0f;
  uint32_t flags = 0;
  Vector3 color;
  int32_t geosetId = kNone;
  TrackList tracks;  // read only when the first is "KGAO"
  const Track* AlphaTrack() const { return FindTrack(tracks, kTagKGAO); }
  const Track* ColorTrack() const { return FindTrack(tracks, kTagKGAC); }
  bool operator==(const GeosetAnimation&) const = default;
};

struct Bone {
  Node node;
  int32_t geosetId = kNone;
  int32_t geosetAnimationId = kNone;
  bool operator==(const Bone&) const = default;
};

struct Helper {
  Node node;
  bool operator==(const Helper&) const = default;
};

inline constexpr uint64_t kAttachmentPathSize = 260;

struct Attachment {
  Node node;
  std::string path;
  uint32_t pathTail = 0;      // the word at byte 256 of the attachment data
  uint32_t attachmentId = 0;  // the word at byte 260
  bool operator==(const Attachment&) const = default;
};

inline constexpr uint64_t kParticleEmitterDataSize = 171;

struct ParticleEmitterData {
  float speed = 0.0f;
  float variation = 0.0f;
  float latitude = 0.0f;
  float gravity = 0.0f;
  float lifespan = 0.0f;
  float emissionRate = 0.0f;
  float width = 0.0f;
  float length = 0.0f;
  uint32_t filterMode = 0;
  uint32_t rows = 0;
  uint32_t columns = 0;
  uint32_t headOrTail = 0;
  float tailLength = 0.0f;
  float time = 0.0f;
  std::array<Vector3, 3> segmentColors{};
  std::array<uint8_t, 3> segmentAlphas{};
  Vector3 segmentScaling;
  std::array<uint32_t, 3> headIntervals{};
  std::array<uint32_t, 3> headDecayIntervals{};
  std::array<uint32_t, 3> tailIntervals{};
  std::array<uint32_t, 3> tailDecayIntervals{};
  uint32_t textureId = 0;
  uint32_t squirt = 0;
  uint32_t priorityPlane = 0;
  uint32_t replaceableId = 0;
  bool operator==(const ParticleEmitterData&) const = default;
};

struct ParticleEmitter {
  Node node;
  ParticleEmitterData data;
  TrackList tracks;
  bool operator==(const ParticleEmitter&) const = default;
};

inline constexpr uint64_t kRibbonEmitterDataSize = 52;

struct RibbonEmitterData {
  float heightAbove = 0.0f;
  float heightBelow = 0.0f;
  float alpha = 0.0f;
  Vector3 color;
  float lifespan = 0.0f;
  uint32_t textureSlot = 0;
  uint32_t emissionRate = 0;
  uint32_t rows = 0;
  uint32_t columns = 0;
  uint32_t materialId = 0;
  float gravity = 0.0f;
  bool operator==(const RibbonEmitterData&) const = default;
};

struct RibbonEmitter {
  Node node;
  RibbonEmitterData data;
  TrackList tracks;
  bool operator==(const RibbonEmitter&) const = default;
};

enum ShapeType : uint32_t { kShapeBox = 0, kShapeCylinder = 1, kShapeSphere = 2 };

struct CollisionShape {
  Node node;
  uint32_t type = kShapeSphere;  // a type the reader does not know is read as a sphere
  Vector3 point;
  Vector3 point2;       // box: the second corner
  float height = 0.0f;  // cylinder
  float radius = 0.0f;  // cylinder and sphere
  bool operator==(const CollisionShape&) const = default;
};

struct ModelData {
  uint32_t version = 0;  // 0 until a version chunk sets it
  bool hasInfo = false;
  ModelInfo info;
  bool sequencesTaken = false;
  std::vector<Sequence> sequences;
  bool globalSequencesTaken = false;
  std::vector<uint32_t> globalSequences;  // durations
  bool texturesTaken = false;
  std::vector<TextureRecord> textures;
  bool materialsTaken = false;
  std::vector<Material> materials;
  std::vector<TextureAnimation> textureAnimations;
  bool geosetsTaken = false;
  std::vector<Geoset> geosets;
  std::vector<GeosetAnimation> geosetAnimations;
  std::vector<Bone> bones;
  std::vector<Helper> helpers;
  std::vector<Attachment> attachments;
  std::vector<Vector3> pivots;
  std::vector<ParticleEmitter> particleEmitters;
  std::vector<RibbonEmitter> ribbonEmitters;
  std::vector<CollisionShape> collisionShapes;
  bool operator==(const ModelData&) const = default;
};

}  // namespace VL3D::Qmx
