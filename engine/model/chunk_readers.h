// The readers of the individual chunks, each given a cursor cut to its
// chunk's bytes (internal to the model reader).
#pragma once
#include "engine/model/byte_cursor.h"
#include "engine/model/records.h"

namespace VL3D::Qmx {

// A run of tracks up to the end of the cursor; stops at the first unknown tag.
void ReadTrackRun(ByteCursor run, TrackList& tracks);
// A node header from a cursor cut to the node's inclusive size.
void ReadNode(ByteCursor node, Node& out, bool keepName, bool readTracks);

void ReadTextures(ByteCursor chunk, std::vector<TextureRecord>& textures);
void ReadMaterials(ByteCursor chunk, std::vector<Material>& materials);
void ReadTextureAnimations(ByteCursor chunk, std::vector<TextureAnimation>& animations);
void ReadGeosets(ByteCursor chunk, std::vector<Geoset>& geosets);
void ReadGeosetAnimations(ByteCursor chunk, std::vector<GeosetAnimation>& animations);

void ReadBones(ByteCursor chunk, std::vector<Bone>& bones);
void ReadHelpers(ByteCursor chunk, std::vector<Helper>& helpers);
void ReadAttachments(ByteCursor chunk, std::vector<Attachment>& attachments);
void ReadParticleEmitters(ByteCursor chunk, std::vector<ParticleEmitter>& emitters);
void ReadRibbonEmitters(ByteCursor chunk, std::vector<RibbonEmitter>& emitters);
void ReadCollisionShapes(ByteCursor chunk, std::vector<CollisionShape>& shapes);

}  // namespace VL3D::Qmx
