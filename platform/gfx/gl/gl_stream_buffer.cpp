/*
 * Implements the ring. Write places each piece at the next aligned offset in the current segment;
 * when the piece does not fit, it moves to the next segment, waiting only on that segment's fence
 * from the previous round. Renew replaces the storage when a piece is larger than a segment, or
 * when a fence cannot be created or waited on; it drops every fence, restarts at segment 0 and
 * bumps the generation.
 */
#include "platform/gfx/gl/gl_stream_buffer.h"

#include <algorithm>
#include <cstring>

namespace platform::gfx {

namespace {

// Limits each wait call to one second; EnterNextSegment keeps waiting while the result is a
// timeout.
constexpr GLuint64 kWaitNanoseconds = 1'000'000'000;

GLsizeiptr AlignUp(GLsizeiptr value, GLintptr alignment) {
  // Needs a power-of-two alignment: 100 aligned to 64 gives 128.
  return (value + alignment - 1) & ~(alignment - 1);
}

}  // namespace

GlStreamBuffer::GlStreamBuffer(GLsizeiptr capacity, GLintptr alignment, GLsizeiptr binding)
    : alignment_(alignment > 0 ? alignment : 1), binding_(std::max<GLsizeiptr>(binding, 0)) {
  glCreateBuffers(1, &buffer_);
  // The capacity is split across the four segments, so 1 MiB gives 256 KiB each, and never less
  // than 1 byte.
  Renew(std::max<GLsizeiptr>(capacity / kSegments, 1));
}

GlStreamBuffer::~GlStreamBuffer() {
  DropFences();
  if (buffer_) glDeleteBuffers(1, &buffer_);
}

void GlStreamBuffer::DropFences() {
  for (GLsync& fence : fences_) {
    if (fence) glDeleteSync(fence);
    fence = nullptr;
  }
}

void GlStreamBuffer::Renew(GLsizeiptr segment) {
  // Fences of the old storage guard nothing in the new one.
  DropFences();
  segment_ = AlignUp(segment, alignment_);
  // binding_ extra bytes follow the last segment, so a reader that binds binding_ bytes from a
  // piece's offset near the end stays inside the storage.
  glNamedBufferData(buffer_, segment_ * kSegments + binding_, nullptr, GL_STREAM_DRAW);
  current_ = 0;
  used_ = 0;
  ++generation_;
}

bool GlStreamBuffer::EnterNextSegment() {
  // This fence follows every draw queued so far, including those that read the segment being left.
  fences_[current_] = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
  if (!fences_[current_]) return false;
  const int next = (current_ + 1) % kSegments;
  if (GLsync& fence = fences_[next]) {
    GLenum status = GL_TIMEOUT_EXPIRED;
    // Flushes only on the first wait, so the fence is submitted; later waits pass 0.
    GLbitfield flags = GL_SYNC_FLUSH_COMMANDS_BIT;
    while (status == GL_TIMEOUT_EXPIRED) {
      status = glClientWaitSync(fence, flags, kWaitNanoseconds);
      flags = 0;
    }
    glDeleteSync(fence);
    fence = nullptr;
    if (status == GL_WAIT_FAILED) return false;
  }
  current_ = next;
  // Segment next starts at segment_ * next, so wrapping to 0 restarts at offset 0.
  used_ = segment_ * next;
  return true;
}

GLintptr GlStreamBuffer::Write(const void* data, GLsizeiptr size) {
  if (size <= 0) return -1;
  // A piece larger than a segment makes every segment at least its size: 300 bytes with 256-byte
  // segments and alignment 64 gives 320-byte segments.
  if (size > segment_) Renew(size);
  GLintptr offset = AlignUp(used_, alignment_);
  if (offset + size > segment_ * (current_ + 1)) {
    // Whether the draws that read the next segment are done is unknown:
    // fresh storage is safe without knowing.
    if (!EnterNextSegment()) Renew(segment_);
    offset = used_;
  }
  // Nothing queued reads this range: no need to wait for the queued draws.
  void* target = glMapNamedBufferRange(
      buffer_, offset, size, GL_MAP_WRITE_BIT | GL_MAP_UNSYNCHRONIZED_BIT | GL_MAP_INVALIDATE_RANGE_BIT);
  if (target == nullptr) return -1;
  std::memcpy(target, data, static_cast<size_t>(size));
  // If unmapping fails, -1 is returned and used_ and written_ stay as they were.
  if (glUnmapNamedBuffer(buffer_) != GL_TRUE) return -1;
  used_ = offset + size;
  written_ += static_cast<uint64_t>(size);
  return offset;
}

}  // namespace platform::gfx
