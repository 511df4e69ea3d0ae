// The demo avatar drawn on the OpenGL device through the model resource's
// buffers and presets: once in its rest pose and once at a frame of its walk,
// with bone matrices from its tracks. Both images are written next to the
// build (model-rest.png, model-walk.png) to be looked at.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>

#include "engine/math/matrix.h"
#include "engine/model/qmx_model.h"
#include "engine/model/render_presets.h"
#include "engine/model/track_interpolation.h"
#include "engine/resource/resource_key.h"
#include "platform/gfx/fixed_function.h"
#include "platform/gfx/png_file.h"
#include "platform/gfx/stage_states.h"
#include "tests/engine/model/described_model.h"
#include "tests/engine/resource/resource_fakes.h"
#include "tests/support/gl_window.h"
#include "tests/support/shot_path.h"
#include "tools/model-builder/description.h"
#include "tools/model-builder/model_writer.h"

using namespace VL3D;
using namespace VL3D::Qmx;
namespace gfx = platform::gfx;

namespace {

constexpr uint32_t kWidth = 160;
constexpr uint32_t kHeight = 200;
constexpr gfx::Color kBackground = 0xFF203040;
constexpr uint32_t kAvatarColour = 0xFFE0A040;

gfx::Matrix ToDevice(const Matrix& m) {
  gfx::Matrix out;
  std::memcpy(out.m, m.m, sizeof out.m);
  return out;
}

// Bone matrices of every object at a frame of a sequence: each node's local
// transform about its pivot (tracks turned into the engine's axes), times
// its parent's.
std::vector<Matrix> BoneMatrices(const CVLQmxModel& model, const Sequence* sequence, uint32_t frame) {
  const NodeTable& nodes = model.Nodes();
  std::vector<Matrix> bones(nodes.Count());
  std::vector<bool> done(nodes.Count(), false);
  done[0] = true;
  std::function<void(int32_t)> compute = [&](int32_t entry) {
    if (done[entry]) return;
    const NodeEntry& e = nodes.entries[entry];
    compute(e.parent);
    TransformRecord local;
    if (sequence && e.tracks) {
      float v[4];
      if (const Track* t = FindTrack(*e.tracks, kTagKGTR);
          t && InterpolateTrack(*t, frame, sequence->startFrame, sequence->endFrame, v)) {
        local.flags |= kTransformTranslation;
        local.translation = TurnPoint({v[0], v[1], v[2]});
      }
      if (const Track* t = FindTrack(*e.tracks, kTagKGRT);
          t && InterpolateTrack(*t, frame, sequence->startFrame, sequence->endFrame, v)) {
        local.flags |= kTransformRotation;
        local.rotation = TurnRotation({v[0], v[1], v[2], v[3]});
      }
    }
    const Vector3 pivot =
        entry - 1 < int32_t(model.Records().pivots.size()) ? model.Records().pivots[entry - 1] : Vector3{};
    const Matrix aboutPivot = MatrixMultiply(
        MatrixMultiply(MatrixTranslation(-pivot.x, -pivot.y, -pivot.z), TransformToMatrix(local)),
        MatrixTranslation(pivot.x, pivot.y, pivot.z));
    bones[entry] = MatrixMultiply(aboutPivot, bones[e.parent]);
    done[entry] = true;
  };
  for (uint32_t i = 1; i < nodes.Count(); ++i) compute(static_cast<int32_t>(i));
  return bones;
}

class ModelRenderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(gl_.Open("model", kWidth, kHeight));
    device_ = gl_.device();
    manager_.SetModelFactory([this] { return new CVLQmxModel([this] { return device_; }); });
  }
  void TearDown() override {
    ReleaseSharedQuadBuffers();
    if (model_) model_->Release();
    gl_.Close();
  }

  void LoadAvatar() {
    ASSERT_TRUE(model_test::StoreDescribedModel(host_.files, "Models\\avatar.mdx",
                                                model_test::DemoAvatarDescription()));
    CVLResourceBase* resource = nullptr;
    ASSERT_EQ(
        manager_.LoadModel(&resource, ResourceKey("Models\\avatar.mdx").c_str(), "Models\\avatar.mdx", false),
        S_OK);
    model_ = static_cast<CVLQmxModel*>(resource);
    ASSERT_EQ(model_->MakeReady(), 1);
  }

  gfx::Image Draw(const std::vector<Matrix>& bones, const char* file) {
    gfx::IDevice& d = *device_;
    EXPECT_EQ(d.Clear(0, nullptr, gfx::kClearTarget | gfx::kClearZBuffer, kBackground, 1.0f, 0), S_OK);
    EXPECT_EQ(d.BeginScene(), S_OK);
    d.SetTransform(gfx::kTsView, ToDevice(MatrixLookAtLH({-260, 110, -200}, {0, 88, 0}, {0, 1, 0})));
    d.SetTransform(gfx::kTsProjection,
                   ToDevice(MatrixPerspectiveFovLH(0.7853982f, float(kWidth) / kHeight, 8, 5000)));
    // Matrix index i of a vertex is object i: the node entry i + 1.
    for (size_t i = 1; i < bones.size(); ++i)
      d.SetTransform(gfx::kTsWorld + uint32_t(i - 1), ToDevice(bones[i]));
    EXPECT_EQ(ApplyDefaultRenderStates(d), S_OK);
    d.SetTextureStageState(0, gfx::kTssConstant, kAvatarColour);
    EXPECT_EQ(EnableSkinnedVertexBlend(d), S_OK);
    EXPECT_EQ(model_->BindBuffers(d), S_OK);
    for (const GeosetRange& g : model_->Geometry().geosets) {
      EXPECT_EQ(d.DrawIndexedPrimitive(gfx::kPrimitiveTriangleList, int32_t(g.vertexBase), 0, g.vertexCount,
                                       g.indexBase, g.triangleCount),
                S_OK);
    }
    EXPECT_EQ(d.EndScene(), S_OK);
    gfx::Image image;
    EXPECT_EQ(d.ReadBackBuffer(image), S_OK);
    EXPECT_EQ(gfx::WritePngFile(image, orv_test::ShotPath(file)), S_OK);
    return image;
  }

  orv::test::GlWindow gl_;
  gfx::IDevice* device_ = nullptr;
  VL3D::testing::FakeHost host_;
  CVLResManager manager_{&host_};
  CVLQmxModel* model_ = nullptr;
};

int CountColour(const gfx::Image& image, uint32_t x0, uint32_t x1, uint32_t y0, uint32_t y1) {
  int n = 0;
  for (uint32_t y = y0; y < y1; ++y) {
    for (uint32_t x = x0; x < x1; ++x) n += image.At(x, y) == kAvatarColour;
  }
  return n;
}

}  // namespace

TEST_F(ModelRenderTest, TheAvatarStandsAndWalks) {
  LoadAvatar();
  const gfx::Image rest = Draw(BoneMatrices(*model_, nullptr, 0), "model-rest.png");
  // Standing upright in the middle: head, body and legs on the centre line,
  // background at the corners.
  EXPECT_EQ(rest.At(0, 0), kBackground);
  EXPECT_EQ(rest.At(kWidth / 2, kHeight / 2 - 20), kAvatarColour);  // the body
  EXPECT_GT(CountColour(rest, 0, kWidth, 0, kHeight), 2000);

  const Sequence* walk = nullptr;
  for (const Sequence& s : model_->Records().sequences) {
    if (s.name == "walk") walk = &s;
  }
  ASSERT_NE(walk, nullptr);
  // Early in the walk the legs and arms swing about 22 degrees from upright.
  const std::vector<Matrix> walking = BoneMatrices(*model_, walk, walk->startFrame + 50);
  const gfx::Image step = Draw(walking, "model-walk.png");
  int changed = 0;
  for (size_t i = 0; i < rest.pixels.size(); ++i) changed += rest.pixels[i] != step.pixels[i];
  EXPECT_GT(changed, 100);
}
