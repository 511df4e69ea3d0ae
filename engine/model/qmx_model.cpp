/*
 * Implements the shared model resource. Parse fills the records, merged geometry and node table
 * from the file bytes and then frees those bytes. CreateDeviceObjects copies the merged arrays
 * into a vertex buffer and a 16-bit index buffer made on the device that the getter returns. The
 * remaining methods serve instances: binding the buffers, loading a layer texture through the
 * manager, finding attachments by name and sizing per-node state arrays. The node table holds
 * pointers into model_, so model_ must not change while the table is in use.
 */
#include "engine/model/qmx_model.h"

#include <cstring>
#include <string>

#include "engine/core/string_compare.h"
#include "engine/model/model_reader.h"
#include "engine/resource/res_manager.h"
#include "engine/resource/resource_key.h"

namespace VL3D::Qmx {

using platform::gfx::IDevice;
using platform::gfx::IDrawDevice;

CVLQmxModel::CVLQmxModel(DeviceGetter device) : device_(std::move(device)) {}

CVLQmxModel::~CVLQmxModel() {
  ReleaseBuffers();
}

HRESULT CVLQmxModel::Parse() {
  // Everything is reset first, so a failed parse leaves empty records and counts of -1.
  model_ = ModelData{};
  geometry_ = MergedGeometry{};
  nodes_ = NodeTable{};
  vertexCount_ = triangleCount_ = -1;
  const HRESULT hr = ReadModel({Data(), DataSize()}, model_);
  if (Failed(hr)) return hr;
  // This needs the texture records read; ids past them leave a layer's flags as they were.
  BindLayerTextures();
  geometry_ = MergeGeosets(model_, ObjectCount(model_));
  vertexCount_ = static_cast<int32_t>(geometry_.vertices.size());
  // Three indices per triangle: 300 indices give 100 triangles, and a remainder of one or two
  // indices is dropped.
  triangleCount_ = static_cast<int32_t>(geometry_.indices.size() / 3);
  // The table is built last because it points into model_'s vectors, which must not grow after
  // this.
  nodes_ = BuildNodeTable(model_);
  // The records are copies: the file bytes are not needed any more.
  FreeData();
  return S_OK;
}

void CVLQmxModel::BindLayerTextures() {
  for (Material& material : model_.materials) {
    for (Layer& layer : material.layers) {
      if (layer.textureId < model_.textures.size())
        layer.textureFlags = model_.textures[layer.textureId].flags;
    }
  }
}

void CVLQmxModel::ReleaseBuffers() {
  vertexBuffer_.reset();
  indexBuffer_.reset();
}

HRESULT CVLQmxModel::CreateDeviceObjects() {
  if (!IsLoaded()) return E_FAIL;
  // Cleared first so a failure part way through reports the device objects as not made.
  SetDeviceObjectsMade(false);
  ReleaseBuffers();
  // A model with nothing to draw counts as ready without buffers.
  if (vertexCount_ <= 0 || triangleCount_ <= 0) {
    SetDeviceObjectsMade(true);
    return S_OK;
  }
  if (geometry_.vertices.empty() || geometry_.indices.empty()) return E_HANDLE;
  IDevice* device = device_ ? device_() : nullptr;
  if (device == nullptr) return E_FAIL;
  const HRESULT hr = MakeBuffers(*device);
  if (Failed(hr)) {
    // Frees whichever buffer was already made, so no half-filled buffer is kept.
    ReleaseBuffers();
    return hr;
  }
  SetDeviceObjectsMade(true);
  return S_OK;
}

HRESULT CVLQmxModel::MakeBuffers(IDevice& device) {
  using namespace platform::gfx;
  const uint64_t vertexBytes = uint64_t{kMergedVertexStride} * geometry_.vertices.size();
  // 16-bit indices take 2 bytes × 3 per triangle: 100 triangles give 600 bytes, and indices past
  // the last whole triangle are not copied.
  const uint64_t indexBytes = uint64_t{6} * uint64_t(triangleCount_);
  // The sizes are checked in 64 bits before they are narrowed to the 32-bit sizes the device
  // takes.
  if (vertexBytes > kMaxBufferSize || indexBytes > kMaxBufferSize) return E_OUTOFMEMORY;
  HRESULT hr = device.CreateVertexBuffer(static_cast<uint32_t>(vertexBytes), kUsageWriteOnly, 0, kPoolManaged,
                                         vertexBuffer_);
  if (Failed(hr)) return hr;
  hr = device.CreateIndexBuffer(static_cast<uint32_t>(indexBytes), kUsageWriteOnly, kFormatIndex16,
                                kPoolManaged, indexBuffer_);
  if (Failed(hr)) return hr;
  void* data = nullptr;
  if (Failed(hr = vertexBuffer_->Lock(0, 0, &data, 0))) return hr;
  std::memcpy(data, geometry_.vertices.data(), static_cast<size_t>(vertexBytes));
  if (Failed(hr = vertexBuffer_->Unlock())) return hr;
  if (Failed(hr = indexBuffer_->Lock(0, 0, &data, 0))) return hr;
  std::memcpy(data, geometry_.indices.data(), static_cast<size_t>(indexBytes));
  return indexBuffer_->Unlock();
}

HRESULT CVLQmxModel::BindBuffers(IDrawDevice& device) const {
  const HRESULT hr = device.SetStreamSource(0, vertexBuffer_.get(), 0, kMergedVertexStride);
  return Failed(hr) ? hr : device.SetIndices(indexBuffer_.get());
}

HRESULT CVLQmxModel::LoadLayerTexture(uint32_t textureId, CVLResourceBase** texture) {
  // The output is cleared first so every early return leaves it null.
  if (texture != nullptr) *texture = nullptr;
  if (textureId >= model_.textures.size()) return E_INVALIDARG;
  if (Manager() == nullptr) return E_FAIL;
  std::string path = std::string(Folder()) + model_.textures[textureId].fileName;
  // The path is cut to leave room for the terminator in a resource name.
  if (path.size() >= kResourceNameSize) path.resize(kResourceNameSize - 1);
  return Manager()->LoadTexture(texture, ResourceKey(path).c_str(), path.c_str(), true, -1);
}

int32_t CVLQmxModel::FindAttachmentIndex(const char* name) const {
  if (name == nullptr) return -1;
  for (size_t i = 0; i < model_.attachments.size(); ++i) {
    const char* own = model_.attachments[i].node.name.c_str();
    // The pointer test matches a caller that passes the attachment's own name string without
    // comparing text.
    if (own == name || SafeStricmp(own, name) == 0) return static_cast<int32_t>(i);
  }
  return -1;
}

const Attachment* CVLQmxModel::FindAttachment(const char* name) const {
  const int32_t index = FindAttachmentIndex(name);
  // The pointer points into model_.attachments and stays valid only until the records change.
  return index < 0 ? nullptr : &model_.attachments[index];
}

HRESULT CVLQmxModel::AllocNodeStates(std::vector<TransformRecord>& states) const {
  try {
    // An allocation failure is turned into E_OUTOFMEMORY instead of an exception.
    states.assign(nodes_.Count(), TransformRecord{});
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
  return S_OK;
}

}  // namespace VL3D::Qmx
