// A vertex or index buffer of the OpenGL device: the bytes in memory
// (BufferStorage) and a GL buffer object of the same size; an unlock copies
// the released range into the GL object.
#pragma once
#include <epoxy/gl.h>

#include "platform/gfx/buffer_storage.h"

namespace platform::gfx {

template <class Interface>
class GlBuffer final : public StoredBuffer<Interface> {
 public:
  explicit GlBuffer(std::shared_ptr<BufferBindings> bindings)
      : StoredBuffer<Interface>(std::move(bindings)) {}
  ~GlBuffer() override {
    // A device that is gone took its context, and the buffer object with it.
    if (this->DeviceAlive() && name_ != 0) glDeleteBuffers(1, &name_);
  }
  HRESULT Create(const BufferDesc& desc) {
    const HRESULT hr = this->Allocate(desc);
    if (Failed(hr)) return hr;
    glCreateBuffers(1, &name_);
    if (name_ == 0) return E_OUTOFMEMORY;
    glNamedBufferData(name_, desc.size, this->Storage().Bytes(),
                      (desc.usage & kUsageDynamic) ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW);
    return S_OK;
  }
  GLuint Name() const { return name_; }

 protected:
  void Released(const BufferStorage::Range& range) override {
    glNamedBufferSubData(name_, range.offset, range.size, this->Storage().Bytes() + range.offset);
  }

 private:
  GLuint name_ = 0;
};

}  // namespace platform::gfx
