/*
 * Reads a run of animation tracks and the common node header from byte cursors into the records.
 * ReadTrackRun takes tracks one after another until fewer than a header's bytes remain, a tag of
 * unknown kind appears, or a track claims more keys than remain. ReadNode reads the fixed header
 * fields and then, when asked, passes its cursor to ReadTrackRun.
 */
#include "engine/model/chunk_readers.h"

namespace VL3D::Qmx {
namespace {

// Tag, key count, interpolation and global sequence, four bytes each.
constexpr uint64_t kTrackHeaderSize = 16;

}  // namespace

void ReadTrackRun(ByteCursor run, TrackList& tracks) {
  while (run.Has(kTrackHeaderSize)) {
    const ValueKind kind = TrackValueKind(run.PeekU32());
    // The tag is peeked rather than read, so an unknown tag ends the run without a partial track.
    if (kind == ValueKind::kUnknown) return;
    Track track;
    track.kind = kind;
    uint32_t count = 0;
    run.U32(track.tag);
    run.U32(count);
    run.U32(track.interpolation);
    run.I32(track.globalSequence);
    track.keySize = TrackKeySize(kind, track.interpolation);
    // Only keys whose bytes are there are read; a count beyond them ends the run.
    const uint64_t present = run.Remaining() / track.keySize;
    const uint64_t keys = count < present ? count : present;
    const uint32_t floats = track.KeyStride();
    track.frames.resize(keys);
    track.values.resize(keys * floats);
    for (uint64_t k = 0; k < keys; ++k) {
      run.U32(track.frames[k]);
      for (uint32_t f = 0; f < floats; ++f) run.F32(track.values[k * floats + f]);
    }
    tracks.push_back(std::move(track));
    if (count > present) return;
  }
}

void ReadNode(ByteCursor node, Node& out, bool keepName, bool readTracks) {
  node.Skip(4);  // inclusive size
  std::string name;
  // The name is read whether or not it is kept; keepName only decides whether out.name changes.
  node.Text(name, 80);
  if (keepName) out.name = std::move(name);
  node.I32(out.objectId);
  node.I32(out.parentId);
  node.U32(out.flags);
  // Tracks are appended to out.tracks, after any already there.
  if (readTracks) ReadTrackRun(node, out.tracks);
}

}  // namespace VL3D::Qmx
