// Model drawing on the recording device: the states each filter mode draws
// with, records skipped while their texture is not ready or their geoset is
// hidden, the pick pass, and a device left as it was found, with only the
// states a draw set read back.
#include <functional>
#include <map>
#include <set>
#include <sstream>

#include "tests/engine/model/instance/color_texture.h"
#include "tests/engine/model/instance/device_state_capture.h"
#include "tests/engine/model/instance/model_fixture.h"

using namespace model_test;
namespace gfx = platform::gfx;

namespace {

// One quad per material; the texture names are their colours. Texture 0
// wraps in u.
constexpr char kLayers[] = R"(
model Layers 5
sequence stand 0 1000
texture ffff0000.dds 1
texture 8000ff00.dds
texture ff0000ff.dds 3
material 0
material 0 filter 1
material 1 filter 2 alpha 0.5
material 1 filter 3
material 2 filter 5 twosided
material 2 filter 7
geoset 0
quad 0 0 0 0 1 0 1 1 0 1 0 0
groups 0
geoset 1
quad 0 0 0 0 1 0 1 1 0 1 0 0
groups 0
geoset 2
quad 0 0 0 0 1 0 1 1 0 1 0 0
groups 0
geoset 3
quad 0 0 0 0 1 0 1 1 0 1 0 0
groups 0
geoset 4
quad 0 0 0 0 1 0 1 1 0 1 0 0
groups 0
geoset 5
quad 0 0 0 0 1 0 1 1 0 1 0 0
groups 0
bone 0 -1 Root at 0 0 0
)";

// The value of every state set through the log, as it stood at each draw:
// "rs <state>", "tss <stage> <type>", "samp <sampler> <type>".
using Snapshot = std::map<std::string, uint32_t>;
std::vector<Snapshot> StatesAtDraws(const std::vector<std::string>& calls, size_t from) {
  std::vector<Snapshot> draws;
  Snapshot now;
  for (size_t i = from; i < calls.size(); ++i) {
    std::istringstream in(calls[i]);
    std::string op;
    in >> op;
    uint32_t a = 0, b = 0, c = 0;
    if (op == "SetRenderState" && in >> a >> b) now["rs " + std::to_string(a)] = b;
    if (op == "SetTextureStageState" && in >> a >> b >> c)
      now["tss " + std::to_string(a) + " " + std::to_string(b)] = c;
    if (op == "SetSamplerState" && in >> a >> b >> c)
      now["samp " + std::to_string(a) + " " + std::to_string(b)] = c;
    if (op == "DrawIndexedPrimitive") draws.push_back(now);
  }
  return draws;
}

// The states set through the log, one entry each however often set: the
// states a draw changes and must put back (the palette's world matrices and
// the vertex format are the draw's own).
std::set<std::string> StatesSet(const std::vector<std::string>& calls, size_t from) {
  std::set<std::string> states;
  for (size_t i = from; i < calls.size(); ++i) {
    std::istringstream in(calls[i]);
    std::string op, a, b;
    in >> op >> a >> b;
    if (op == "SetRenderState" || op == "SetTexture") states.insert(op + " " + a);
    if (op == "SetTextureStageState" || op == "SetSamplerState") states.insert(op + " " + a + " " + b);
    if (op == "SetStreamSource" || op == "SetIndices") states.insert(op);
    if (op == "SetTransform" && std::stoul(a) < gfx::kTsWorld) states.insert(op + " " + a);
  }
  return states;
}

class ModelRenderStateTest : public ModelFixture {
 protected:
  void SetUp() override {
    ModelFixture::SetUp();
    manager_.SetTextureFactory(
        [this](int32_t) { return new ColorTexture([this] { return device_.get(); }); });
    AddModel("Layers.mdx", kLayers);
  }
  std::vector<Snapshot> RenderPass(CVLModel& model, int32_t pass) {
    const size_t from = log_.calls.size();
    EXPECT_EQ(model.Render(*device_, 0.016f, pass), S_OK);
    return StatesAtDraws(log_.calls, from);
  }
};

TEST_F(ModelRenderStateTest, EachFilterModeDrawsWithItsStates) {
  auto model = Instance("Layers.mdx");
  model->LoadAllLayouts();
  ASSERT_EQ(model->FirstLayouts().size(), 2u);
  ASSERT_EQ(model->SecondLayouts().size(), 4u);
  model->Update(0.0f, Matrix{}, 1, 0);

  const std::vector<Snapshot> opaque = RenderPass(*model, 0);
  ASSERT_EQ(opaque.size(), 2u);
  EXPECT_EQ(opaque[0].at("rs 15"), 0u);     // mode 0: no alpha test
  EXPECT_EQ(opaque[1].at("rs 15"), 1u);     // mode 1: alpha tested
  EXPECT_EQ(opaque[0].at("samp 0 1"), 1u);  // wraps in u ...
  EXPECT_EQ(opaque[0].at("samp 0 2"), 3u);  // ... and clamps in v
  EXPECT_EQ(opaque[0].at("rs 151"), 3u);    // three blend weights, indexed
  EXPECT_EQ(opaque[0].at("rs 167"), 1u);

  struct Blend {
    uint32_t destination, operation, cull, constant;
  };
  const Blend expected[] = {
      {6, 1, 3, 0x7FFFFFFFu},  // 2: inverse source alpha, add; half alpha
      {7, 1, 3, 0xFFFFFFFFu},  // 3: destination alpha, add
      {6, 5, 1, 0xFFFFFFFFu},  // 5 two-sided: maximum, no culling
      {6, 1, 3, 0xFFFFFFFFu},  // any other mode
  };
  const std::vector<Snapshot> blended = RenderPass(*model, 1);
  ASSERT_EQ(blended.size(), 4u);
  for (size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(blended[i].at("rs 20"), expected[i].destination);
    EXPECT_EQ(blended[i].at("rs 171"), expected[i].operation);
    EXPECT_EQ(blended[i].at("rs 22"), expected[i].cull);
    EXPECT_EQ(blended[i].at("tss 0 32"), expected[i].constant);
    EXPECT_EQ(blended[i].at("rs 27"), 1u);
  }
}

TEST_F(ModelRenderStateTest, TheDeviceIsLeftAsItWasFoundAndOnlyWhatWasSetIsRead) {
  // Every path of the drawing: the filter modes, a reflection on the first
  // layer, a scrolling texture and an unlit layer beside the two-sided one.
  Qmx::ModelData data;
  AddModel("", kLayers, &data);
  data.materials[0].layers.push_back(data.materials[0].layers[0]);
  data.materials[0].layers[1].textureId = 2;
  Qmx::TextureAnimation scroll;
  scroll.tracks.push_back(
      ModelBuilder::MakeTrack(Qmx::kTagKTAT, Qmx::kInterpolationLinear, {0, 1000}, {0, 0, 0, 1, 0, 0}));
  data.textureAnimations.push_back(scroll);
  data.materials[2].layers[0].textureAnimationId = 0;
  data.materials[3].layers[0].shadingFlags |= 0x20;
  Store("Every.mdx", data);
  auto model = Instance("Every.mdx");
  model->LoadAllLayouts();
  model->Update(0.0f, Matrix{}, 1, 0);

  auto& d = static_cast<gfx::RecordingDevice&>(*device_);
  const CallerObjects own = SetCallerState(d);
  const DeviceState before = Capture(d);
  const std::vector<std::function<HRESULT()>> draws = {
      [&] { return model->Render(d, 0.016f, 0); },
      [&] { return model->Render(d, 0.016f, 1); },
      [&] { return model->RenderBlended(d, 0xFF123456u); },
  };
  for (size_t i = 0; i < draws.size(); ++i) {
    SCOPED_TRACE(i);
    const size_t from = log_.calls.size();
    const uint64_t reads = d.stateReads;
    ASSERT_EQ(draws[i](), S_OK);
    // Each state the draw set is read once, to keep it; the drawing itself
    // reads lighting and culling.
    const std::set<std::string> set = StatesSet(log_.calls, from);
    EXPECT_LE(d.stateReads - reads, set.size() + 2);
    EXPECT_GT(set.size(), 10u);
    EXPECT_TRUE(Capture(d) == before);
  }
  const std::string calls = [&] {
    std::string all;
    for (const std::string& call : log_.calls) all += call + "\n";
    return all;
  }();
  EXPECT_NE(calls.find("SetTextureStageState 1 11 196608"), std::string::npos);  // the reflection was drawn
  EXPECT_NE(calls.find("SetTextureStageState 0 24 2"), std::string::npos);       // and the scroll
}

TEST_F(ModelRenderStateTest, RecordsWaitForTheirTexturesAndTheirGeosets) {
  auto model = Instance("Layers.mdx");
  model->LoadAllLayouts();
  model->Update(0.0f, Matrix{}, 1, 0);
  // A photo that failed to load: that record is not drawn.
  model->ChangeLayout("missing.dds", 0, 0);
  EXPECT_EQ(RenderPass(*model, 0).size(), 0u);
  model->ChangeLayout(nullptr, 0, 0);  // back to the defaults
  EXPECT_EQ(RenderPass(*model, 0).size(), 2u);
  model->RemoveLayout(0);
  EXPECT_TRUE(model->FirstLayouts().empty());
  EXPECT_EQ(model->Render(*device_, 0.016f, 0), S_OK);  // nothing to draw
  model->AddLayout("ff00ff00.dds", 7, 0);               // no slot has id 7
  EXPECT_TRUE(model->FirstLayouts().empty());

  CVLModel unbuilt;
  EXPECT_EQ(unbuilt.Render(*device_, 0.0f, 0), E_HANDLE);
  EXPECT_EQ(unbuilt.RenderBlended(*device_, 0), E_HANDLE);
}

TEST_F(ModelRenderStateTest, LayoutsGoBackToTheDefaultOfTheirOwnLayer) {
  // One geoset of three layers: the first carries the second as its
  // reflection, the third is a slot of its own; all share layout id 0.
  Qmx::ModelData data;
  AddModel("", R"(
model Stack 5
sequence stand 0 1000
texture ffff0000.dds
texture ff00ff00.dds
texture ff0000ff.dds
material 0
geoset 0
quad 0 0 0 0 1 0 1 1 0 1 0 0
groups 0
bone 0 -1 Root at 0 0 0
)",
           &data);
  data.materials[0].layers.resize(3);
  data.materials[0].layers[1].textureId = 1;
  data.materials[0].layers[2].textureId = 2;
  Store("Stack.mdx", data);
  auto model = Instance("Stack.mdx");
  model->LoadAllLayouts();
  ASSERT_EQ(model->FirstLayouts().size(), 2u);
  std::vector<CVLResourceBase*> defaults;
  std::vector<int32_t> counts;
  for (const LayoutRecord* record : model->FirstLayouts()) {
    defaults.push_back(record->texture);
    counts.push_back(record->texture->RefCount());
  }
  ASSERT_NE(defaults[0], defaults[1]);
  model->ChangeLayout("ffffffff.dds", 0, 0);
  model->ChangeLayout(nullptr, 0, 0);
  for (size_t i = 0; i < defaults.size(); ++i) {
    EXPECT_EQ(model->FirstLayouts()[i]->texture, defaults[i]) << i;
    EXPECT_EQ(defaults[i]->RefCount(), counts[i]) << i;
  }
}

TEST_F(ModelRenderStateTest, ThePickPassDrawsEveryLayoutInOneColour) {
  auto model = Instance("Layers.mdx");
  model->LoadAllLayouts();
  model->Update(0.0f, Matrix{}, 1, 0);
  const size_t from = log_.calls.size();
  ASSERT_EQ(model->RenderBlended(*device_, 0xFF010203u), S_OK);
  const std::vector<Snapshot> draws = StatesAtDraws(log_.calls, from);
  ASSERT_EQ(draws.size(), 6u);
  for (size_t i = 0; i < draws.size(); ++i) {
    EXPECT_EQ(draws[i].at("tss 0 32"), 0xFF010203u);
    EXPECT_EQ(draws[i].at("tss 0 1"), uint32_t(gfx::kTopSelectArg1));
    EXPECT_EQ(draws[i].at("rs 27"), 0u);
    EXPECT_EQ(draws[i].count("rs 22") ? draws[i].at("rs 22") : 3u, i == 4 ? 1u : 3u);
  }
}

}  // namespace
