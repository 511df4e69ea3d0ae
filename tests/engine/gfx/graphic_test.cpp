/*
 * Tests CVLGraphic against a recording driver: present parameters built from its settings,
 * creation with multisample fallback and filter presets taken from caps, retrying after a failed
 * creation, reset and loss handling, and release. The fixture's driver factory reads the fixture's
 * fields each time it runs, so a test sets multiSampleSupport, createResult or filterCaps before
 * CreateDevice. Every factory logs into the shared `log`, and the newest driver is kept in
 * `driver`, through which Device() reaches its last device. Game, as listener, forwards loss and
 * reset to two NotedManagers in a fixed order, and their shared notes record that order.
 */
#include "engine/gfx/graphic.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/gfx/recording_device.h"
#include "platform/gfx/render_states.h"

namespace gfx = platform::gfx;
using VL3D::CVLBaseObject;
using VL3D::CVLGraphic;
using VL3D::Size;

namespace {

// A manager that notes when it is told of loss and reset.
class NotedManager : public CVLBaseObject {
 public:
  // `notes_` refers to the owner's vector, which must outlive the manager.
  NotedManager(std::string name, std::vector<std::string>& notes) : name_(std::move(name)), notes_(notes) {}
  HRESULT OnLostDevice() override {
    notes_.push_back(name_ + " lost");
    return S_OK;
  }
  HRESULT OnResetDevice() override {
    notes_.push_back(name_ + " reset");
    return S_OK;
  }

 private:
  std::string name_;
  std::vector<std::string>& notes_;
};

// Stands in for the game: tells its managers in order.
class Game : public VL3D::IDeviceLossListener {
 public:
  // Declared before the managers, so it already exists when they bind to it.
  std::vector<std::string> notes;
  NotedManager resources{"resources", notes};
  NotedManager plugins{"plugins", notes};
  // Resources go before plugins, both on loss and on reset, and the tests check that order.
  HRESULT OnLostDevice() override {
    resources.OnLostDevice();
    plugins.OnLostDevice();
    return S_OK;
  }
  HRESULT OnResetDevice() override {
    resources.OnResetDevice();
    plugins.OnResetDevice();
    return S_OK;
  }
};

class GraphicTest : public testing::Test {
 protected:
  GraphicTest() {
    // Captures `this` and reads the fields when called, not when set, so a later CreateDevice sees
    // changed fields.
    graphic.SetDriverFactory([this] {
      auto driver = std::make_unique<gfx::RecordingDriver>(log);
      driver->multiSampleSupport = multiSampleSupport;
      driver->createResult = createResult;
      driver->caps.textureFilterCaps = filterCaps;
      this->driver = driver.get();
      return driver;
    });
    graphic.SetListener(&game);
    graphic.SetClock(&clock);
  }
  // Valid only after a successful CreateDevice.
  gfx::RecordingDevice& Device() { return *driver->lastDevice; }

  gfx::RecordingLog log;
  gfx::RecordingDriver* driver = nullptr;
  std::set<std::pair<uint32_t, uint32_t>> multiSampleSupport;
  HRESULT createResult = S_OK;
  uint32_t filterCaps = 0;
  Game game;
  platform::FakeClock clock;
  CVLGraphic graphic;
};

// Defaults: a windowed 900 x 620 back buffer with a lockable back buffer. Turning on full screen
// switches to 1024 x 768 and clears the flags.
TEST_F(GraphicTest, PresentationParametersFollowTheSettings) {
  gfx::PresentParameters p = graphic.BuildPresentParameters();
  EXPECT_EQ(p.backBufferWidth, 900u);
  EXPECT_EQ(p.backBufferHeight, 620u);
  EXPECT_TRUE(p.windowed);
  EXPECT_EQ(p.backBufferFormat, 22u);
  EXPECT_EQ(p.autoDepthStencilFormat, 77u);
  EXPECT_TRUE(p.enableAutoDepthStencil);
  EXPECT_EQ(p.swapEffect, 1u);
  EXPECT_EQ(p.presentationInterval, 1u);
  EXPECT_EQ(p.flags, gfx::kPresentFlagLockableBackBuffer);
  EXPECT_EQ(graphic.settings.behaviourFlags, 32u);
  EXPECT_EQ(graphic.settings.minWindowSize, (Size{900, 620}));

  graphic.settings.fullScreen = true;
  graphic.settings.multiSampleType = 4;
  p = graphic.BuildPresentParameters();
  EXPECT_EQ(p.backBufferWidth, 1024u);
  EXPECT_EQ(p.backBufferHeight, 768u);
  EXPECT_FALSE(p.windowed);
  EXPECT_EQ(p.flags, 0u);
}

TEST_F(GraphicTest, CreationKeepsSupportedMultisamplingAndRefusesASecondDevice) {
  // Type 4 is kept only when the driver supports it for both format 22 and format 77. Otherwise
  // both the parameters and the settings fall back to 0.
  struct Case {
    std::set<std::pair<uint32_t, uint32_t>> support;
    uint32_t expected;
  } cases[] = {
      {{{77, 4}, {22, 4}}, 4},
      {{{22, 4}}, 0},  // not for the depth format
      {{{77, 4}}, 0},  // not for the back-buffer format
  };
  for (const Case& c : cases) {
    CVLGraphic fresh;
    // Each case uses a fresh CVLGraphic, so each creates its device once. The factory still
    // updates the fixture's `driver`.
    fresh.SetDriverFactory([&] {
      auto d = std::make_unique<gfx::RecordingDriver>(log);
      d->multiSampleSupport = c.support;
      driver = d.get();
      return d;
    });
    fresh.settings.multiSampleType = 4;
    ASSERT_EQ(fresh.CreateDevice(), S_OK);
    EXPECT_EQ(driver->lastParameters.multiSampleType, c.expected);
    EXPECT_EQ(fresh.settings.multiSampleType, c.expected);
    EXPECT_EQ(fresh.RefCount(), 1);
    // A device already exists, so a second creation is refused with E_HANDLE.
    EXPECT_EQ(fresh.CreateDevice(), E_HANDLE);
  }
}

TEST_F(GraphicTest, FilterPresetsComeFromTheFilterCaps) {
  struct Case {
    uint32_t caps;
    // The expected presets trace the caps. Linear min and mag give 2, 2 in both presets.
    // Anisotropic min changes only b's min, to 3. Anisotropic mag with linear mip gives b mag 3
    // and mip 2 in both. Point mip gives mip 1.
    VL3D::FilterPreset a, b;
  } cases[] = {
      {0, {0, 0, 0}, {0, 0, 0}},
      {gfx::kFilterCapMinLinear | gfx::kFilterCapMagLinear, {2, 2, 0}, {2, 2, 0}},
      {gfx::kFilterCapMinAnisotropic, {0, 0, 0}, {3, 0, 0}},
      {gfx::kFilterCapMagAnisotropic | gfx::kFilterCapMipLinear, {0, 0, 2}, {0, 3, 2}},
      {gfx::kFilterCapMipPoint, {0, 0, 1}, {0, 0, 1}},
  };
  for (const Case& c : cases) {
    CVLGraphic fresh;
    fresh.SetDriverFactory([&] {
      auto d = std::make_unique<gfx::RecordingDriver>(log);
      d->caps.textureFilterCaps = c.caps;
      return d;
    });
    ASSERT_EQ(fresh.CreateDevice(), S_OK);
    const auto& a = fresh.FilterPresetA();
    const auto& b = fresh.FilterPresetB();
    EXPECT_EQ((std::vector<uint32_t>{a.min, a.mag, a.mip, b.min, b.mag, b.mip}),
              (std::vector<uint32_t>{c.a.min, c.a.mag, c.a.mip, c.b.min, c.b.mag, c.b.mip}))
        << std::hex << c.caps;
  }
}

TEST_F(GraphicTest, FailedCreationReleasesTheDriverSoCreationCanBeTriedAgain) {
  // The driver's error is passed through, and the reference count and device stay empty, so the
  // S_OK retry below can create again.
  createResult = gfx::kNotAvailable;
  EXPECT_EQ(graphic.CreateDevice(), gfx::kNotAvailable);
  EXPECT_EQ(graphic.RefCount(), 0);
  EXPECT_EQ(graphic.Device(), nullptr);
  createResult = S_OK;
  EXPECT_EQ(graphic.CreateDevice(), S_OK);
}

TEST_F(GraphicTest, RequestedResetTellsTheManagersInOrderAndFitsTheBackBuffer) {
  ASSERT_EQ(graphic.CreateDevice(), S_OK);
  // With no request and no size change, handling does nothing. After the window grows to 1000 x
  // 700, one call releases, resets and resizes the back buffer.
  graphic.HandleDeviceLoss();
  EXPECT_TRUE(game.notes.empty());

  graphic.SetWindowSize(Size{1000, 700});
  graphic.HandleDeviceLoss();
  EXPECT_EQ(game.notes,
            (std::vector<std::string>{"resources lost", "plugins lost", "resources reset", "plugins reset"}));
  EXPECT_EQ(graphic.BackBufferSize(), (Size{1000, 700}));
  EXPECT_EQ(Device().GetPresentParameters().backBufferWidth, 1000u);
  EXPECT_EQ(graphic.DeviceState(), S_OK);

  game.notes.clear();
  graphic.SetWindowSize(Size{1000, 700});  // same size: nothing to do
  graphic.HandleDeviceLoss();
  EXPECT_TRUE(game.notes.empty());
}

TEST_F(GraphicTest, AFailedResetReleasesTheDeviceObjectsOnlyOnce) {
  ASSERT_EQ(graphic.CreateDevice(), S_OK);
  // Two queued failed resets: the first two calls fail and the state reads lost. The third
  // succeeds, yet each note appears once, so objects were not released a second time.
  Device().resetResults = {gfx::kDeviceLost, gfx::kDeviceLost};
  graphic.RequestReset();
  graphic.HandleDeviceLoss();
  graphic.HandleDeviceLoss();
  EXPECT_EQ(graphic.DeviceState(), gfx::kDeviceLost);
  graphic.HandleDeviceLoss();
  EXPECT_EQ(game.notes,
            (std::vector<std::string>{"resources lost", "plugins lost", "resources reset", "plugins reset"}));
  EXPECT_EQ(graphic.DeviceState(), S_OK);
  // The request was cleared by the successful reset, so nothing more happens.
  graphic.HandleDeviceLoss();  // the request is done
  EXPECT_EQ(game.notes.size(), 4u);
}

TEST_F(GraphicTest, ALostDeviceSleepsUntilItCanBeResetThenResumes) {
  ASSERT_EQ(graphic.CreateDevice(), S_OK);
  Device().lost = true;
  ASSERT_EQ(Device().Present(), gfx::kDeviceLost);
  // The game notices the failed present and releases its objects.
  graphic.OnLostDevice();
  Device().cooperativeLevels = {gfx::kDeviceLost, gfx::kDeviceLost, gfx::kDeviceNotReset};
  graphic.HandleDeviceLoss();
  graphic.HandleDeviceLoss();
  // The two lost answers sleep 100 ms in total. The third answer, not-reset, lets the next call
  // reset.
  EXPECT_EQ(clock.TotalSleptMs(), 100);
  EXPECT_EQ(graphic.DeviceState(), gfx::kDeviceLost);
  graphic.HandleDeviceLoss();
  EXPECT_EQ(graphic.DeviceState(), S_OK);
  EXPECT_EQ(Device().Present(), S_OK);
  EXPECT_EQ(game.notes,
            (std::vector<std::string>{"resources lost", "plugins lost", "resources reset", "plugins reset"}));

  // Any other answer leaves the device failed until it answers otherwise.
  graphic.OnLostDevice();
  // An unexpected answer reads as E_FAIL. The next call, with no queued answer left, recovers.
  Device().cooperativeLevels = {E_OUTOFMEMORY};
  graphic.HandleDeviceLoss();
  EXPECT_EQ(graphic.DeviceState(), E_FAIL);
  graphic.HandleDeviceLoss();
  EXPECT_EQ(graphic.DeviceState(), S_OK);
}

TEST_F(GraphicTest, ReleasingTheLastReferenceDropsTheDevice) {
  ASSERT_EQ(graphic.CreateDevice(), S_OK);
  EXPECT_EQ(graphic.SetRenderState(gfx::kRsLighting, 0), S_OK);
  EXPECT_EQ(graphic.GetRenderState(gfx::kRsLighting), 0u);
  EXPECT_EQ(graphic.GetRenderState(gfx::kRsColorWriteEnable), 0xFu);
  // An unknown state number reads as 0 rather than failing.
  EXPECT_EQ(graphic.GetRenderState(5000), 0u);
  std::unique_ptr<gfx::ITexture> texture;
  ASSERT_EQ(graphic.Device()->CreateTexture(4, 4, 1, 0, gfx::kFormatA8R8G8B8, gfx::kPoolManaged, texture),
            S_OK);
  EXPECT_EQ(graphic.SetTexture(texture.get()), S_OK);
  EXPECT_EQ(graphic.SetTexture(nullptr), S_OK);
  EXPECT_EQ(log.calls.back(), "SetTexture 0 null");
  // An engine texture binds its untimed device texture.
  struct EngineTexture {
    gfx::ITexture* device = nullptr;
    gfx::ITexture* GetD3DTexture() const { return device; }
  } engine{texture.get()};
  EXPECT_EQ(graphic.SetTexture(&engine), S_OK);
  EXPECT_EQ(log.calls.back(), "SetTexture 0 #1");
  EXPECT_EQ(graphic.SetTexture(static_cast<EngineTexture*>(nullptr)), S_OK);
  EXPECT_EQ(log.calls.back(), "SetTexture 0 null");
  // The texture goes first, so releasing the last reference destroys the device. Later releases
  // stay at 0, and calls fail with E_FAIL.
  texture.reset();
  EXPECT_EQ(graphic.Release(), 0);
  EXPECT_EQ(graphic.Device(), nullptr);
  EXPECT_EQ(log.calls.back(), "Destroy");
  EXPECT_EQ(graphic.Release(), 0);
  EXPECT_EQ(graphic.SetRenderState(gfx::kRsLighting, 0), E_FAIL);
  EXPECT_EQ(graphic.SetTexture(nullptr), E_FAIL);
}

}  // namespace
