// Root of the engine's managers and resources: a reference count and the
// device-loss interface. Owners (and the resource manager's collection) delete
// objects whose count has reached 0; Release only lowers the count.
#pragma once
#include <cstdint>

#include "platform/core/result.h"

namespace VL3D {

class CVLBaseObject {
 public:
  CVLBaseObject() = default;
  CVLBaseObject(const CVLBaseObject&) = delete;
  CVLBaseObject& operator=(const CVLBaseObject&) = delete;
  virtual ~CVLBaseObject() = default;

  // Lowers the count when it is at least 1; returns the new (or unchanged) count.
  virtual int32_t Release() {
    if (refCount_ >= 1) --refCount_;
    return refCount_;
  }

  // Device objects are released here and made again in OnResetDevice.
  virtual HRESULT OnLostDevice() { return S_OK; }
  virtual HRESULT OnResetDevice() { return S_OK; }

  int32_t RefCount() const { return refCount_; }
  int32_t AddRef() { return ++refCount_; }

 protected:
  int32_t refCount_ = 0;
};

}  // namespace VL3D
