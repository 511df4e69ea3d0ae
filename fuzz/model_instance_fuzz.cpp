// Model files to placed, animated instances: the file's actions played,
// stepped and cross-faded with frame times from the input, its bone matrices
// computed from its own tracks, pivots and parents, its attachment points
// given children made from the same file, and every layout drawn on the
// recording device. No value from the file may crash the instance.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/model/instance/model.h"
#include "engine/model/render_presets.h"
#include "engine/resource/res_manager.h"
#include "engine/resource/resource_key.h"
#include "platform/gfx/recording_device.h"

namespace {

// Serves the one file; loads run at once.
class OneFileHost final : public VL3D::IResourceHost {
 public:
  std::string bytes;
  HRESULT ReadPackageOrDisk(const char*, VL3D::FileBuffer& out) override {
    out.Allocate(bytes.size());
    if (!bytes.empty()) std::memcpy(out.data(), bytes.data(), bytes.size());
    return S_OK;
  }
  HRESULT DownloadToMemory(const char*, std::string&) override { return E_FAIL; }
  HRESULT PostLoaderJob(uint32_t, VL3D::Game::LoaderJobData* data, VL3D::Game::ILoaderJobTarget*) override {
    delete data;  // never posted: the load fails
    return S_OK;
  }
  std::string ProgramFolder() const override { return "C:\\Orvine\\"; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The first byte steers the frame times; the rest is the model file.
  if (size < 1) return 0;
  const uint8_t steer = data[0];
  platform::gfx::RecordingLog log;
  platform::gfx::RecordingDriver driver(log);
  platform::gfx::PresentParameters p;
  p.backBufferWidth = p.backBufferHeight = 8;
  std::unique_ptr<platform::gfx::IDevice> device;
  if (driver.CreateDevice(nullptr, 0, p, device) != S_OK) return 0;
  OneFileHost host;
  host.bytes.assign(reinterpret_cast<const char*>(data + 1), size - 1);
  VL3D::CVLResManager manager(&host);
  manager.SetModelFactory([&] { return new VL3D::Qmx::CVLQmxModel([&] { return device.get(); }); });
  {
    VL3D::CVLResourceBase* resource = nullptr;
    manager.LoadModel(&resource, VL3D::ResourceKey("m.mdx").c_str(), "m.mdx", false);
    VL3D::CVLModel model;
    model.AddRef();
    model.BindResource(static_cast<VL3D::Qmx::CVLQmxModel*>(resource));
    model.SetPosition({1, 2, 3});
    model.UpdateTransform();
    if (model.EnsureReady()) {
      model.LoadAllLayouts();
      const VL3D::Qmx::ModelData& records = model.Resource()->Records();
      for (const VL3D::Qmx::Attachment& a : records.attachments) {
        model.AttachModel(a.node.name.c_str(), a.node.name.c_str(), "m.mdx", 0);
        if (&a - records.attachments.data() >= 4) break;
      }
      const VL3D::Matrix view = VL3D::MatrixLookAtLH({0, 100, -300}, {0, 0, 0}, {0, 1, 0});
      const size_t actions = records.sequences.size() < 8 ? records.sequences.size() : 8;
      for (size_t i = 0; i <= actions; ++i) {
        model.PlayActionByIndex(int32_t(steer & 1), int32_t(i), int32_t(i & 1));
        for (int step = 0; step < 3; ++step) model.Update(float(steer) * 0.004f * float(step), view, 1, 1);
        model.Render(*device, 0.016f, 0);
        model.Render(*device, 0.016f, 1);
        model.RenderParticles(*device, 0.016f);
        model.RenderRibbons(*device, 0.016f);
      }
      model.PlayRandomPrefixAction("a", int32_t(steer % 3), 0.5f);
      model.RenderBlended(*device, 0xFF010203u);
      VL3D::Vector3 point;
      model.GetNamePointPosition(&point);
      for (int32_t node = -1; node < 300; ++node) model.GetBoneMatrix(node);
    }
  }
  VL3D::Qmx::ReleaseSharedQuadBuffers();
  return 0;
}
