// The model resource through the resource manager: a load parses, merges
// and builds the tree; the first MakeReady makes its two buffers; models
// without geometry, broken files and failed buffers behave as they should.
#include "engine/model/qmx_model.h"

#include <gtest/gtest.h>

#include <cstring>

#include "engine/resource/resource_key.h"
#include "platform/gfx/recording_device.h"
#include "tests/engine/resource/resource_fakes.h"
#include "tools/model-builder/model_parts.h"
#include "tools/model-builder/model_writer.h"

using namespace VL3D;
using namespace VL3D::Qmx;
using platform::gfx::IDevice;

namespace {

// Each test gets a recording device and a resource manager whose model factory builds CVLQmxModel
// objects that fetch that device through a callback, while texture requests are logged and
// answered with test resources.
class QmxModelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::gfx::PresentParameters p;
    p.backBufferWidth = p.backBufferHeight = 16;
    // The driver hands over ownership of the device in device_, and lastDevice points at that same
    // device, so tests can script its buffer results and count its live buffers.
    ASSERT_EQ(driver_.CreateDevice(nullptr, 0, p, device_), S_OK);
    recording_ = driver_.lastDevice;
    // The lambda captures this, so the model reads device_ when it asks for the device rather than
    // when the factory runs.
    manager_.SetModelFactory([this] { return new CVLQmxModel([this] { return device_.get(); }); });
    // Each texture request records its mipLevels argument; a layer texture load is expected to ask
    // for -1.
    manager_.SetTextureFactory([this](int32_t mipLevels) {
      textureMips_.push_back(mipLevels);
      return new VL3D::testing::TestResource(nullptr);
    });
  }

  void AddFile(const std::string& name, const ModelData& model) {
    // The model data is written to file bytes and stored under the name, so a later load reads it
    // from the fake host like any other file.
    const std::vector<uint8_t> bytes = ModelBuilder::WriteModel(model);
    host_.files[name] = std::string(bytes.begin(), bytes.end());
  }

  // Loads at once; the model or null.
  CVLQmxModel* Load(const char* path, HRESULT expected = S_OK) {
    CVLResourceBase* resource = nullptr;
    EXPECT_EQ(manager_.LoadModel(&resource, ResourceKey(path).c_str(), path, false), expected);
    return static_cast<CVLQmxModel*>(resource);
  }

  // log_ must come before driver_ and host_ before manager_, because members are built in
  // declaration order and each later one is given the earlier.
  platform::gfx::RecordingLog log_;
  platform::gfx::RecordingDriver driver_{log_};
  std::unique_ptr<IDevice> device_;
  platform::gfx::RecordingDevice* recording_ = nullptr;
  VL3D::testing::FakeHost host_;
  CVLResManager manager_{&host_};
  std::vector<int32_t> textureMips_;
};

}  // namespace

TEST_F(QmxModelTest, LoadsMergesAndMakesItsBuffersOnFirstDraw) {
  AddFile("Models\\Sample.mdx", ModelBuilder::SampleModel());
  CVLQmxModel* model = Load("Models\\Sample.mdx");
  ASSERT_NE(model, nullptr);
  EXPECT_EQ(model->State(), kResourceLoaded);
  EXPECT_EQ(model->VertexCount(), 48);
  EXPECT_EQ(model->TriangleCount(), 24);
  EXPECT_EQ(model->Nodes().Count(), 11u);
  EXPECT_EQ(model->Records().materials[1].layers[1].textureFlags, 0u);  // texture 1's flags
  EXPECT_EQ(model->Records().materials[0].layers[0].textureFlags, 3u);  // texture 0's flags
  EXPECT_EQ(model->DataSize(), 0u);  // the records are copies; the file bytes are gone
  EXPECT_EQ(model->VertexBuffer(), nullptr);

  ASSERT_EQ(model->MakeReady(), 1);
  ASSERT_NE(model->VertexBuffer(), nullptr);
  platform::gfx::BufferDesc desc;
  ASSERT_EQ(model->VertexBuffer()->GetDesc(desc), S_OK);
  // The vertex buffer holds 48 vertices at a 48-byte stride, which is 2304 bytes; the same stride
  // of 48 appears in the SetStreamSource call below.
  EXPECT_EQ(desc.size, 48u * 48u);
  EXPECT_EQ(desc.pool, platform::gfx::kPoolManaged);
  ASSERT_EQ(model->IndexBuffer()->GetDesc(desc), S_OK);
  // Three 16-bit indices for each of the 24 triangles: 24 × 3 × 2 = 144 bytes.
  EXPECT_EQ(desc.size, 24u * 6u);
  EXPECT_EQ(desc.format, platform::gfx::kFormatIndex16);
  void* data = nullptr;
  ASSERT_EQ(model->VertexBuffer()->Lock(0, 0, &data, 0), S_OK);
  EXPECT_EQ(std::memcmp(data, model->Geometry().vertices.data(), 48 * 48), 0);
  ASSERT_EQ(model->VertexBuffer()->Unlock(), S_OK);

  ASSERT_EQ(model->BindBuffers(*device_), S_OK);
  // Binding must end with the stream source (stream 0, offset 0, stride 48) followed by the
  // indices, so these are the last two logged calls.
  EXPECT_EQ(log_.calls[log_.calls.size() - 2], "SetStreamSource 0 vb1 0 48");
  EXPECT_EQ(log_.calls.back(), "SetIndices ib2");

  // The upper-case name still finds attach_haunch, so the lookup ignores case; it is at index 1
  // because attach_namepoint is record 0.
  EXPECT_EQ(model->FindAttachmentIndex("ATTACH_HAUNCH"), 1);
  EXPECT_EQ(model->FindAttachment("attach_namepoint"), &model->Records().attachments[0]);
  EXPECT_EQ(model->FindAttachment("attach_none"), nullptr);
  // The vector starts with 3 states and comes back with one state per node entry, 11 in all.
  std::vector<TransformRecord> states(3);
  ASSERT_EQ(model->AllocNodeStates(states), S_OK);
  EXPECT_EQ(states.size(), 11u);

  // A layer texture: the model's folder and the record's name, all levels.
  CVLResourceBase* texture = nullptr;
  EXPECT_EQ(model->LoadLayerTexture(1, &texture), S_OK);
  ASSERT_NE(texture, nullptr);
  EXPECT_STREQ(texture->Name(), "Models\\Textures\\Wood.dds");
  EXPECT_EQ(textureMips_, (std::vector<int32_t>{-1}));
  EXPECT_EQ(host_.jobs.size(), 1u);  // posted to a loader
  texture->Release();
  // The posted loader job is dropped so that no queued work is left over after the texture is
  // released.
  host_.DropJobs();
  // There is no layer index 2, so the call fails with E_INVALIDARG and sets the out pointer to
  // null.
  EXPECT_EQ(model->LoadLayerTexture(2, &texture), E_INVALIDARG);
  EXPECT_EQ(texture, nullptr);

  model->Release();
  // Releasing the model frees both device buffers, which leaves none alive on the device.
  EXPECT_EQ(recording_->LiveBuffers(), 0u);
}

TEST_F(QmxModelTest, AModelWithoutGeometryIsReadyWithoutBuffers) {
  ModelData empty = ModelBuilder::SampleModel();
  // Clearing the geosets leaves the records and nodes in place but gives zero vertices, so
  // MakeReady succeeds without creating any buffer.
  empty.geosets.clear();
  AddFile("empty.mdx", empty);
  CVLQmxModel* model = Load("empty.mdx");
  ASSERT_NE(model, nullptr);
  EXPECT_EQ(model->VertexCount(), 0);
  EXPECT_EQ(model->MakeReady(), 1);
  EXPECT_EQ(model->VertexBuffer(), nullptr);
  EXPECT_EQ(recording_->LiveBuffers(), 0u);
  model->Release();
}

TEST_F(QmxModelTest, BrokenFilesFailAndFailedBuffersAreTriedAgain) {
  // Four bytes are too few to parse. The load returns E_FAIL but still hands back a resource in
  // the failed state, and that resource must be released.
  host_.files["short.mdx"] = "MDLX";
  CVLQmxModel* broken = Load("short.mdx", E_FAIL);
  ASSERT_NE(broken, nullptr);
  EXPECT_EQ(broken->State(), kResourceFailed);
  EXPECT_FALSE(broken->IsLoaded());
  EXPECT_EQ(broken->MakeReady(), 0);
  EXPECT_EQ(broken->CreateDeviceObjects(), E_FAIL);
  broken->Release();

  AddFile("Sample.mdx", ModelBuilder::SampleModel());
  CVLQmxModel* model = Load("Sample.mdx");
  ASSERT_NE(model, nullptr);
  // The index buffer fails: the vertex buffer made first is let go of too.
  recording_->createBufferResults = {S_OK, E_OUTOFMEMORY};
  EXPECT_EQ(model->MakeReady(), 0);
  EXPECT_EQ(model->VertexBuffer(), nullptr);
  EXPECT_EQ(recording_->LiveBuffers(), 0u);
  EXPECT_EQ(model->MakeReady(), 1);
  EXPECT_NE(model->IndexBuffer(), nullptr);
  model->Release();
}
