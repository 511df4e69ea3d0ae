#include "platform/gfx/gl/gl_stream_buffer.h"

#include <algorithm>
#include <cstring>

namespace platform::gfx {

GlStreamBuffer::GlStreamBuffer(GLsizeiptr capacity, GLintptr alignment)
    : alignment_(alignment > 0 ? alignment : 1) {
  glCreateBuffers(1, &buffer_);
  Renew(capacity);
}

GlStreamBuffer::~GlStreamBuffer() {
  if (buffer_) glDeleteBuffers(1, &buffer_);
}

void GlStreamBuffer::Renew(GLsizeiptr capacity) {
  // New storage for the same name; draws already queued keep the old one.
  glNamedBufferData(buffer_, capacity, nullptr, GL_STREAM_DRAW);
  capacity_ = capacity;
  used_ = 0;
  ++generation_;
}

GLintptr GlStreamBuffer::Write(const void* data, GLsizeiptr size, GLsizeiptr reserve) {
  if (size <= 0) return -1;
  const GLsizeiptr span = std::max(size, reserve);
  GLintptr offset = (used_ + alignment_ - 1) & ~(alignment_ - 1);
  if (offset + span > capacity_) {
    Renew(span > capacity_ ? span * 2 : capacity_);
    offset = 0;
  }
  // Nothing queued reads this range: no need to wait for the queued draws.
  void* target = glMapNamedBufferRange(
      buffer_, offset, size, GL_MAP_WRITE_BIT | GL_MAP_UNSYNCHRONIZED_BIT | GL_MAP_INVALIDATE_RANGE_BIT);
  if (target == nullptr) return -1;
  std::memcpy(target, data, static_cast<size_t>(size));
  if (glUnmapNamedBuffer(buffer_) != GL_TRUE) return -1;
  used_ = offset + size;
  return offset;
}

}  // namespace platform::gfx
