// A GL buffer that per-draw data (vertices drawn from memory, the bone
// palette) is streamed into as a ring, each piece at the next free offset,
// so that writing one never waits for the draws queued before it that read
// earlier pieces: a software rasteriser would otherwise finish all queued
// drawing before every write.
//
// The ring is cut into segments, and a piece never straddles two. When
// writing moves on to the next segment, a fence marks the end of the draws
// that read the one it leaves; the writer waits for a segment's fence only
// when it comes round to that segment again, a whole ring of data later.
// So the storage is made once and kept: orphaning it at every fill made the
// driver allocate (and fault in) fresh storage for it every frame. Only a
// piece larger than a segment makes the storage larger.
#pragma once
#include <epoxy/gl.h>

#include <array>
#include <cstdint>

namespace platform::gfx {

class GlStreamBuffer {
 public:
  static constexpr int kSegments = 4;

  // capacity: the ring's bytes; alignment: of every piece's offset (a power
  // of two); binding: how many bytes a reader binds from a piece's offset
  // (0: none), which lie inside the storage wherever the piece is; only the
  // piece's own bytes among them are its (the next piece may start right
  // after them).
  GlStreamBuffer(GLsizeiptr capacity, GLintptr alignment, GLsizeiptr binding = 0);
  ~GlStreamBuffer();
  GlStreamBuffer(const GlStreamBuffer&) = delete;
  GlStreamBuffer& operator=(const GlStreamBuffer&) = delete;

  // Copies size bytes in; their offset, or -1 when the buffer could not be
  // written.
  GLintptr Write(const void* data, GLsizeiptr size);
  GLuint Name() const { return buffer_; }
  // Counts the storages made: pieces written under an older one are gone.
  uint64_t Generation() const { return generation_; }
  // The bytes of all pieces written so far.
  uint64_t Written() const { return written_; }

 private:
  // New storage of kSegments segments of at least segment bytes each; draws
  // already queued keep the old one.
  void Renew(GLsizeiptr segment);
  // Moves writing on to the next segment, once the draws that read it in
  // the last round are done; false when that could not be known.
  bool EnterNextSegment();
  void DropFences();

  GLuint buffer_ = 0;
  GLintptr alignment_ = 1;
  GLsizeiptr binding_ = 0;
  GLsizeiptr segment_ = 0;
  int current_ = 0;    // the segment being written
  GLintptr used_ = 0;  // where the next piece may start
  std::array<GLsync, kSegments> fences_{};
  uint64_t generation_ = 0;
  uint64_t written_ = 0;
};

}  // namespace platform::gfx
