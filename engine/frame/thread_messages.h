// The thread messages between the main window, the game thread and the
// workers. Numbers are WM_USER + n; payloads travel in wParam and lParam.
//
//   number                      to              wParam                 lParam              freed by
//   WMU_BROWSER_READY           main window     0 front, 1 min, 2 max, 3 restore   0       -
//   WMU_LOADER_JOB_FIRST..LAST  threads 1-6     LoaderJobData*         ILoaderJobTarget*   the worker (data)
//   WMU_STOP                    workers, window 0                      0                   -
//   WMU_OPEN_FILE(S), SAVE_FILE main window     caller's value         heap type word      the window
//   WMU_HTTP_JOB                threads 7-10    HTTP request record    0                   the requester
//   WMU_IMAGE_JOB               thread 11       image job record       0                   the image runner
//   WMU_BROWSER_DRAW            thread 12       draw argument          0                   -
//   WMU_BROWSER_FRAME_READY     game thread     draw argument          0                   -
//   WMU_GAME_JOB                thread 13       0 first body, 1 second job argument        -
//   WMU_GAME_JOB_DONE           game thread     0                      job argument        -
//   WMU_SELECT_COLOR            main window     initial colour         -                   the window
#pragma once
#include <cstdint>

#include "platform/thread/message_queue.h"
#include "platform/window/win_messages.h"

namespace VL3D::Game {

using platform::WM_USER;

// Forwarded window activation: wParam 0 inactive, 1 or 2 active.
using platform::window::WM_ACTIVATE;

inline constexpr uint32_t WMU_BROWSER_READY = WM_USER + 6;
inline constexpr uint32_t WMU_LOADER_JOB_FIRST = WM_USER + 7;
inline constexpr uint32_t WMU_LOADER_JOB_LAST = WM_USER + 10;
inline constexpr uint32_t WMU_STOP = WM_USER + 11;
inline constexpr uint32_t WMU_OPEN_FILE = WM_USER + 12;
inline constexpr uint32_t WMU_OPEN_FILES = WM_USER + 13;
inline constexpr uint32_t WMU_SAVE_FILE = WM_USER + 14;
inline constexpr uint32_t WMU_HTTP_JOB = WM_USER + 21;
inline constexpr uint32_t WMU_IMAGE_JOB = WM_USER + 22;
inline constexpr uint32_t WMU_BROWSER_DRAW = WM_USER + 23;
inline constexpr uint32_t WMU_BROWSER_FRAME_READY = WM_USER + 24;
inline constexpr uint32_t WMU_GAME_JOB = WM_USER + 25;
inline constexpr uint32_t WMU_GAME_JOB_DONE = WM_USER + 26;
inline constexpr uint32_t WMU_SELECT_COLOR = WM_USER + 27;

inline constexpr bool IsLoaderJob(uint32_t message) {
  return message >= WMU_LOADER_JOB_FIRST && message <= WMU_LOADER_JOB_LAST;
}

// The range the loader, HTTP and image workers take messages from.
inline constexpr uint32_t WMU_WORKER_FIRST = WMU_BROWSER_READY;
inline constexpr uint32_t WMU_WORKER_LAST = WMU_SELECT_COLOR;

// Thread indices.
inline constexpr int kGameThread = 0;
inline constexpr int kFirstLoaderThread = 1;
inline constexpr int kFirstModelLoaderThread = 3;
inline constexpr int kLastLoaderThread = 6;
inline constexpr int kFirstHttpThread = 7;        // 7 and 8: the client's own requests
inline constexpr int kFirstScriptHttpThread = 9;  // 9 and 10: script requests
inline constexpr int kLastHttpThread = 10;
inline constexpr int kImageThread = 11;
inline constexpr int kWebRenderThread = 12;
inline constexpr int kJobThread = 13;
inline constexpr int kThreadCount = 14;

}  // namespace VL3D::Game
