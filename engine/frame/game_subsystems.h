// What the application frame needs from the subsystems it drives. Each
// subsystem (or a small adapter around it) implements one of these and is
// wired into the game before Startup; a slot left empty is skipped, so a game
// without a window or device runs headless. Every operation has an empty
// default, so a subsystem overrides only what it does.
#pragma once
#include <atomic>
#include <cstdint>
#include <string>

#include "platform/core/result.h"
#include "platform/thread/message_queue.h"

namespace VL3D::Game {

class CVLBaseGame;

// The main window (main thread, except where noted).
class IGameWindow {
 public:
  virtual ~IGameWindow() = default;
  // Registers the window class and creates, centres and shows the window.
  virtual HRESULT Create(CVLBaseGame& game) { return S_OK; }
  // Queues a message for the window's procedure; any thread.
  virtual bool Post(uint32_t message, uintptr_t wParam, intptr_t lParam) { return false; }
  // A modal message box over the window (GBK texts); any thread, returns
  // once the user closed it.
  virtual void ShowMessageBox(const char* text, const char* title) {}
  // Flashes the taskbar entry once; game thread.
  virtual void Flash() {}
  // Moves the window to the centre of the screen with the given size.
  virtual void CentreWithSize(int32_t width, int32_t height) {}
};

// The graphics device holder (game thread).
class IGameDevice {
 public:
  virtual ~IGameDevice() = default;
  virtual HRESULT CreateDevice(CVLBaseGame& game) { return S_OK; }
  virtual HRESULT CreateSprite() { return S_OK; }
  virtual void HideCursor() {}
  // True when the presentation interval has the immediate bit (0x80000000).
  virtual bool PresentsImmediately() const { return false; }
  // The two engine-wide device resources dropped on device loss and reset.
  virtual void ReleaseSharedResources() {}
  virtual void GetWindowSize(int32_t& width, int32_t& height) const { width = height = 0; }
  // Stores the new back-buffer size and requests a device reset.
  virtual void ResizeAndRequestReset(int32_t width, int32_t height) {}
  virtual void GetMinWindowSize(int32_t& width, int32_t& height) const { width = height = 0; }
  // Drops the device at the very end of the game thread (its context belongs there).
  virtual void ReleaseDevice() {}
};

// Buffered keyboard and mouse input (game thread).
class IGameInput {
 public:
  virtual ~IGameInput() = default;
  virtual HRESULT Start(CVLBaseGame& game) { return S_OK; }
  virtual void Stop() {}
  // Off clears the three mouse-button states.
  virtual void SetMouseEnabled(bool enabled) {}
  // Off clears the modifier-key states.
  virtual void SetKeyboardEnabled(bool enabled) {}
  virtual void ReadKeyboard() {}
  virtual void ReadMouse() {}
};

// The UI's script state and root frames: the plug-in manager (game thread).
class IGameUi {
 public:
  virtual ~IGameUi() = default;
  virtual HRESULT Init(CVLBaseGame& game) { return S_OK; }
  virtual void Shutdown() {}
  // Every drained thread message the frame does not handle itself.
  virtual void HandleMessage(const platform::ThreadMessage& message) {}
  // The script step: "ontimer" handlers, finished HTTP and image results.
  virtual void Tick(float frameTime) {}
  // Whether the UI took the mouse or the keyboard this frame.
  virtual bool TookMouse() const { return false; }
  virtual bool TookKeyboard() const { return false; }
  virtual void OnLostDevice() {}
  virtual void OnResetDevice() {}
  virtual void ResizeRoot(int32_t width, int32_t height) {}
};

// The resource manager (game thread).
class IGameResources {
 public:
  virtual ~IGameResources() = default;
  virtual void Tick(float frameTime) {}
  virtual void Release() {}
  virtual void OnLostDevice() {}
  virtual void OnResetDevice() {}
};

class IGameAudio {
 public:
  virtual ~IGameAudio() = default;
  virtual HRESULT Start() { return S_OK; }
  virtual void Stop() {}
  virtual void PollMusic() {}
};

class IGamePhysics {
 public:
  virtual ~IGamePhysics() = default;
  virtual HRESULT Start() { return S_OK; }
  virtual void Stop() {}
};

// The web-render frame: game-thread side and the operations thread 12 runs.
class IGameWebRender {
 public:
  virtual ~IGameWebRender() = default;
  virtual HRESULT PrepareBuffer() { return S_OK; }
  virtual void RequestFrameIfDue() {}
  virtual void RequestFrame() {}
  // WMU_BROWSER_FRAME_READY: copy the shared bitmap into the page texture.
  virtual void CopyFrameToTexture(uintptr_t drawArgument) {}
  // User data to show ('k' or 'm' data; showFlag for 'm'). True when taken.
  virtual bool ShowUserData(const std::string& data, bool showFlag, intptr_t argument) { return false; }
  // Thread 12.
  virtual void StartBrowserThread() {}
  virtual void Draw(uintptr_t drawArgument) {}
  virtual void Dispatch(const platform::ThreadMessage& message) {}
  virtual void QuitHostWindow() {}
};

// The list of open packages.
class IGamePackages {
 public:
  virtual ~IGamePackages() = default;
  virtual void SetRoot(const char* rootFolder) {}
  virtual void CloseAll() {}
};

// Runs one HTTP request record on an HTTP worker. The worker's stop flag is
// passed so a long transfer can end as soon as the workers are told to stop.
using HttpJobRunner = void (*)(void* record, const std::atomic<int32_t>& stopFlag);
// Runs one image job record on the image worker and frees it.
using ImageJobRunner = void (*)(void* record, const std::atomic<int32_t>& stopFlag);

struct GameSubsystems {
  IGameWindow* window = nullptr;
  IGameDevice* device = nullptr;
  IGameInput* input = nullptr;
  IGameUi* ui = nullptr;
  IGameResources* resources = nullptr;
  IGameAudio* audio = nullptr;
  IGamePhysics* physics = nullptr;
  IGameWebRender* webRender = nullptr;
  IGamePackages* packages = nullptr;
  // The game object starts with the engine's request-record runner here.
  HttpJobRunner runHttpJob = nullptr;
  ImageJobRunner runImageJob = nullptr;
};

}  // namespace VL3D::Game
