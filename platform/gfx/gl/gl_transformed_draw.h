// Draws screen-space vertices (TransformedVertex) for DrawPrimitiveUP: a
// small program of its own that places Direct3D pixel centres (whole
// numbers) on GL's (halves) and multiplies the stage-0 texture by the
// diffuse colour. Made on first use on the device's context.
#pragma once
#include <epoxy/gl.h>

#include <memory>

#include "platform/gfx/fvf.h"
#include "platform/gfx/gl/gl_stream_buffer.h"
#include "platform/gfx/types.h"

namespace platform::gfx {

class GlTransformedDraw {
 public:
  ~GlTransformedDraw();

  // texture 0 draws the diffuse colour alone. mode is GL_TRIANGLES or
  // GL_TRIANGLE_STRIP; vertices are count records stride bytes apart.
  HRESULT Draw(GLenum mode, const void* vertices, uint32_t count, uint32_t stride, const Viewport& viewport,
               GLuint texture);
  // Storages the vertex stream has made so far, and the bytes written into it.
  uint64_t StreamStorages() const { return vertices_ ? vertices_->Generation() : 0; }
  uint64_t StreamedBytes() const { return vertices_ ? vertices_->Written() : 0; }

 private:
  HRESULT Build();

  GLuint program_ = 0;
  GLuint vertexArray_ = 0;
  std::unique_ptr<GlStreamBuffer> vertices_;
  GLint viewportLocation_ = -1;
  GLint texturedLocation_ = -1;
  bool failed_ = false;
};

}  // namespace platform::gfx
