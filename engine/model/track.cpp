/*
 * Maps a track tag to its value kind, and from that to float counts and key sizes; also finds a
 * track in a list by tag. The track reader calls TrackValueKind on each header to learn how many
 * bytes a key takes, and a tag in neither list gives kUnknown with zero components.
 */
#include "engine/model/track.h"

namespace VL3D::Qmx {

// Linear scans of two short fixed lists, which name more tags than tags.h does so that keys of
// those tracks can be sized too.
ValueKind TrackValueKind(uint32_t tag) {
  static constexpr uint32_t kScalars[] = {Tag("KMTA"), Tag("KMTF"), Tag("KGAO"), Tag("KATV"), Tag("KCRL"),
                                          Tag("KLAV"), Tag("KLAI"), Tag("KLBI"), Tag("KPEV"), Tag("KP2N"),
                                          Tag("KP2E"), Tag("KP2L"), Tag("KP2S"), Tag("KP2V"), Tag("KP2W"),
                                          Tag("KRVS"), Tag("KRAL"), Tag("KRHA"), Tag("KRHB")};
  static constexpr uint32_t kVectors[] = {Tag("KGTR"), Tag("KGSC"), Tag("KGAC"), Tag("KCTR"), Tag("KLAC"),
                                          Tag("KLBC"), Tag("KTAT"), Tag("KTAS"), Tag("KTAR"), Tag("KTTR")};
  for (uint32_t t : kScalars) {
    if (t == tag) return ValueKind::kScalar;
  }
  for (uint32_t t : kVectors) {
    if (t == tag) return ValueKind::kVector3;
  }
  if (tag == kTagKGRT) return ValueKind::kQuaternion;
  return ValueKind::kUnknown;
}

uint32_t KindComponents(ValueKind kind) {
  switch (kind) {
    case ValueKind::kScalar:
      return 1;
    case ValueKind::kVector3:
      return 3;
    case ValueKind::kQuaternion:
      return 4;
    case ValueKind::kUnknown:
      break;
  }
  return 0;
}

// A Hermite rotation key is 4 + 4 * 4 * 3 = 52 bytes and a linear scalar key 4 + 4 * 1 * 1 = 8;
// for kUnknown only the 4-byte frame word remains.
uint32_t TrackKeySize(ValueKind kind, uint32_t interpolation) {
  return 4 + 4 * KindComponents(kind) * (HasTangents(interpolation) ? 3 : 1);
}

// Returns the first match, so a later track with the same tag is never found; the pointer is into
// the vector and is invalidated if the list grows.
const Track* FindTrack(const TrackList& tracks, uint32_t tag) {
  for (const Track& track : tracks) {
    if (track.tag == tag) return &track;
  }
  return nullptr;
}

}  // namespace VL3D::Qmx
