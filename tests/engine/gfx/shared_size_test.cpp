// The minimum window size is set by the game thread and read by the window's
// thread whenever the user resizes the window.
#include "engine/gfx/shared_size.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "engine/gfx/game_device.h"
#include "engine/gfx/graphic.h"

using namespace VL3D;

TEST(SharedSize, TheWindowReadsWholeMinimumSizesWhileTheGameSetsThem) {
  CVLGraphic graphic;
  Game::CVLGameDevice device(graphic, nullptr);
  constexpr uint32_t kLast = 20000;
  graphic.settings.minWindowSize = Size{0, 1};
  std::atomic<bool> done{false};
  std::thread game([&] {
    for (uint32_t i = 1; i <= kLast; ++i) graphic.settings.minWindowSize = Size{i, i + 1};
    done.store(true, std::memory_order_release);
  });
  bool whole = true;
  while (!done.load(std::memory_order_acquire) && whole) {
    int32_t width = 0, height = 0;
    device.GetMinWindowSize(width, height);
    whole = height == width + 1;
  }
  game.join();
  EXPECT_TRUE(whole);
  EXPECT_EQ(Size(graphic.settings.minWindowSize), (Size{kLast, kLast + 1}));
}
