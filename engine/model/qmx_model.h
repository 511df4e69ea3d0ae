// The shared model resource: one per model file, kept in the resource
// manager's "QmxMap". Its load (a loader thread) reads the file into
// records, gives each material layer its texture's flags, merges the
// geosets into one vertex and one index array and builds the node tree; its
// device objects (the game thread, on first draw) are one vertex and one
// index buffer in the managed pool. It holds no per-instance state: model
// instances evaluate its tracks and draw with its buffers and presets.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/model/geoset_merge.h"
#include "engine/model/node_table.h"
#include "engine/model/records.h"
#include "engine/model/transform.h"
#include "engine/resource/resource_base.h"
#include "platform/gfx/device.h"

namespace VL3D::Qmx {

class CVLQmxModel : public CVLResourceBase {
 public:
  // Where the model finds the device when it makes its buffers (game thread).
  using DeviceGetter = std::function<platform::gfx::IDevice*()>;

  explicit CVLQmxModel(DeviceGetter device = {});
  ~CVLQmxModel() override;

  // Game thread, through MakeReady. E_FAIL before the load has succeeded or
  // without a device; a model without vertices or triangles is ready with
  // no buffers. Otherwise makes both buffers and copies the merged arrays
  // in; on a failure nothing is kept and the next draw tries again.
  HRESULT CreateDeviceObjects() override;

  // Stream 0 = the vertex buffer (offset 0, the stride), then the indices.
  HRESULT BindBuffers(platform::gfx::IDrawDevice& device) const;

  // Loads the texture of a texture record, asynchronously with every mip
  // level: the model's folder followed by the record's file name. E_INVALIDARG
  // for an id past the records; E_FAIL when the model is not in a manager.
  HRESULT LoadLayerTexture(uint32_t textureId, CVLResourceBase** texture);

  // The first attachment whose name is the same text or equal ignoring
  // letter case; -1 or null when none.
  int32_t FindAttachmentIndex(const char* name) const;
  const Attachment* FindAttachment(const char* name) const;

  // Replaces states by one identity record per node.
  HRESULT AllocNodeStates(std::vector<TransformRecord>& states) const;

  const ModelData& Records() const { return model_; }
  const MergedGeometry& Geometry() const { return geometry_; }
  const NodeTable& Nodes() const { return nodes_; }
  uint32_t VertexStride() const { return kMergedVertexStride; }
  // -1 before the merge.
  int32_t VertexCount() const { return vertexCount_; }
  int32_t TriangleCount() const { return triangleCount_; }
  platform::gfx::IVertexBuffer* VertexBuffer() const { return vertexBuffer_.get(); }
  platform::gfx::IIndexBuffer* IndexBuffer() const { return indexBuffer_.get(); }

 protected:
  HRESULT Parse() override;

 private:
  void BindLayerTextures();
  void ReleaseBuffers();
  HRESULT MakeBuffers(platform::gfx::IDevice& device);

  DeviceGetter device_;
  ModelData model_;
  MergedGeometry geometry_;
  NodeTable nodes_;
  int32_t vertexCount_ = -1;
  int32_t triangleCount_ = -1;
  std::unique_ptr<platform::gfx::IVertexBuffer> vertexBuffer_;
  std::unique_ptr<platform::gfx::IIndexBuffer> indexBuffer_;
};

}  // namespace VL3D::Qmx
