// The game's device slot: loss and reset reach the game's managers in order,
// and the frame's questions about sizes are answered from the holder.
#include "engine/gfx/game_device.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/frame/base_game.h"
#include "platform/gfx/recording_device.h"

using namespace VL3D;
using namespace VL3D::Game;
namespace gfx = platform::gfx;

namespace {

// Both managers append to one shared vector, so the order of loss, reset and resize across
// resources and UI can be compared as a single list.
struct NotedResources : IGameResources {
  explicit NotedResources(std::vector<std::string>& notes) : notes(notes) {}
  void OnLostDevice() override { notes.push_back("resources lost"); }
  void OnResetDevice() override { notes.push_back("resources reset"); }
  std::vector<std::string>& notes;
};

struct NotedUi : IGameUi {
  explicit NotedUi(std::vector<std::string>& notes) : notes(notes) {}
  void OnLostDevice() override { notes.push_back("ui lost"); }
  void OnResetDevice() override { notes.push_back("ui reset"); }
  void ResizeRoot(int32_t width, int32_t height) override {
    notes.push_back("ui root " + std::to_string(width) + "x" + std::to_string(height));
  }
  std::vector<std::string>& notes;
};

class GameDeviceTest : public testing::Test {
 protected:
  GameDeviceTest() {
    // The factory hands the driver to graphic as a unique_ptr and keeps a raw pointer to the
    // latest one. That pointer stays null until a device is created.
    graphic.SetDriverFactory([this] {
      auto driver = std::make_unique<gfx::RecordingDriver>(log);
      this->driver = driver.get();
      return driver;
    });
    // The game's subsystem slots point at this fixture's objects, so device events reach the noted
    // managers.
    game.Subsystems().resources = &resources;
    game.Subsystems().ui = &ui;
    game.Subsystems().device = &device;
  }

  // Order matters because members are built in declaration order. notes comes before the managers
  // that hold it, log before the driver that records into it, and graphic before the device that
  // takes it.
  std::vector<std::string> notes;
  NotedResources resources{notes};
  NotedUi ui{notes};
  gfx::RecordingLog log;
  gfx::RecordingDriver* driver = nullptr;
  CVLGraphic graphic;
  CVLGameDevice device{graphic, nullptr};
  CVLBaseGame game;
};

TEST_F(GameDeviceTest, AResizeResetsTheDeviceWithTheManagersToldInOrder) {
  ASSERT_EQ(device.CreateDevice(game), S_OK);
  game.RecordWindowSize(1000, 700);
  // The recorded size of 1000x700 drives the reset. The UI root is resized first, ahead of the
  // loss and reset notes, and the back buffer comes out 1000 wide.
  graphic.HandleDeviceLoss();
  EXPECT_EQ(notes, (std::vector<std::string>{"ui root 1000x700", "resources lost", "ui lost",
                                             "resources reset", "ui reset"}));
  EXPECT_EQ(driver->lastDevice->GetPresentParameters().backBufferWidth, 1000u);
  int32_t width = 0, height = 0;
  device.GetWindowSize(width, height);
  EXPECT_EQ(width, 1000);
  EXPECT_EQ(height, 700);
}

TEST_F(GameDeviceTest, ALossThatFailsToResetTellsTheManagersOnce) {
  ASSERT_EQ(device.CreateDevice(game), S_OK);
  gfx::RecordingDevice& recording = *driver->lastDevice;
  // The first reset reports a lost device, and both cooperative-level answers say not reset. So
  // the first HandleDeviceLoss fails and the second succeeds, yet the managers must hear only one
  // loss and one reset.
  recording.resetResults = {gfx::kDeviceLost};
  recording.cooperativeLevels = {gfx::kDeviceNotReset, gfx::kDeviceNotReset};
  graphic.OnLostDevice();      // the game saw a failed present
  graphic.HandleDeviceLoss();  // the reset fails
  EXPECT_EQ(graphic.DeviceState(), gfx::kDeviceLost);
  graphic.HandleDeviceLoss();  // and succeeds
  EXPECT_EQ(graphic.DeviceState(), S_OK);
  EXPECT_EQ(notes, (std::vector<std::string>{"resources lost", "ui lost", "resources reset", "ui reset"}));
}

TEST_F(GameDeviceTest, SizesIntervalAndRelease) {
  // Before any device exists, these answers come from graphic's settings alone.
  graphic.settings.minWindowSize = Size{640, 480};
  int32_t width = 0, height = 0;
  device.GetMinWindowSize(width, height);
  EXPECT_EQ(width, 640);
  EXPECT_EQ(height, 480);
  EXPECT_FALSE(device.PresentsImmediately());
  graphic.settings.presentationInterval = gfx::kPresentIntervalImmediate;
  EXPECT_TRUE(device.PresentsImmediately());

  // A device that cannot wait for a retrace presents at once whatever was asked.
  graphic.settings.presentationInterval = gfx::kPresentIntervalOne;
  ASSERT_EQ(device.CreateDevice(game), S_OK);
  EXPECT_FALSE(device.PresentsImmediately());
  driver->lastDevice->waitsForRetrace = false;
  EXPECT_TRUE(device.PresentsImmediately());
  device.ReleaseDevice();
  EXPECT_EQ(graphic.Device(), nullptr);
  device.ReleaseDevice();  // twice is harmless
  // After both releases, graphic holds no references.
  EXPECT_EQ(graphic.RefCount(), 0);
}

}  // namespace
