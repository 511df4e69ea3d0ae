// A GL buffer that per-draw data (vertices drawn from memory, the bone
// palette) is streamed into, each piece at a fresh offset, so that writing
// one never waits for the draws queued before it that read earlier pieces:
// a software rasteriser would otherwise finish all queued drawing before
// every write. Once full it takes fresh storage (the queued draws keep the
// old one) and starts again at offset 0.
#pragma once
#include <epoxy/gl.h>

#include <cstdint>

namespace platform::gfx {

class GlStreamBuffer {
 public:
  // alignment: of every piece's offset (a power of two).
  GlStreamBuffer(GLsizeiptr capacity, GLintptr alignment);
  ~GlStreamBuffer();
  GlStreamBuffer(const GlStreamBuffer&) = delete;
  GlStreamBuffer& operator=(const GlStreamBuffer&) = delete;

  // Copies size bytes in; their offset, or -1 when the buffer could not be
  // written. A piece larger than the storage makes the storage larger.
  // reserve (at least size) bytes from the offset lie inside the storage:
  // a reader may bind that much, of which only the first size bytes are
  // this piece's (the next piece may start right after them).
  GLintptr Write(const void* data, GLsizeiptr size, GLsizeiptr reserve = 0);
  GLuint Name() const { return buffer_; }
  // Counts fresh storages: pieces written under an older one are gone.
  uint64_t Generation() const { return generation_; }

 private:
  void Renew(GLsizeiptr capacity);

  GLuint buffer_ = 0;
  GLsizeiptr capacity_ = 0;
  GLintptr used_ = 0;
  GLintptr alignment_ = 1;
  uint64_t generation_ = 0;
};

}  // namespace platform::gfx
