// A keyboard or mouse in DirectInput's buffered mode: records of state
// changes wait in a buffer of 16 until the game thread reads them; further
// records are dropped (the read reports the overflow). The device follows
// the window's focus: losing the foreground loses the device, and it can be
// acquired again only while the window is in front.
#pragma once
#include <cstdint>
#include <mutex>
#include <vector>

#include "platform/core/result.h"

namespace platform::input {

inline constexpr HRESULT kBufferOverflow = S_FALSE;
inline constexpr HRESULT kInputLost = static_cast<HRESULT>(0x8007001Eu);
inline constexpr HRESULT kNotAcquired = static_cast<HRESULT>(0x8007000Cu);
inline constexpr HRESULT kOtherAppHasPriority = static_cast<HRESULT>(0x80070005u);

inline constexpr size_t kBufferRecords = 16;

// Mouse record offsets, as in the mouse data format.
inline constexpr uint32_t kMouseOffsetX = 0;
inline constexpr uint32_t kMouseOffsetY = 4;
inline constexpr uint32_t kMouseOffsetZ = 8;
inline constexpr uint32_t kMouseOffsetButton0 = 12;  // left
inline constexpr uint32_t kMouseOffsetButton1 = 13;  // right
inline constexpr uint32_t kMouseOffsetButton2 = 14;  // middle

inline constexpr uint32_t kPressed = 0x80;

struct DeviceRecord {
  uint32_t offset = 0;  // key code, or mouse offset
  int32_t data = 0;     // 0x80 pressed / 0 released, or the relative amount
  uint32_t timeStamp = 0;
  uint32_t sequence = 0;
  // Cursor position in client coordinates when the record was made.
  int32_t x = 0;
  int32_t y = 0;
};

class BufferedDevice {
 public:
  // Any thread (the window's): buffers a record while the device is acquired.
  void Push(const DeviceRecord& record);

  // Game thread: moves up to 16 records to out. S_OK, kBufferOverflow when
  // records were dropped since the last read, kInputLost once after the
  // device was lost, kNotAcquired while it is not acquired.
  HRESULT GetDeviceData(std::vector<DeviceRecord>& out);

  // S_OK, or kOtherAppHasPriority while the window is not in front.
  HRESULT Acquire();
  void Unacquire();

  // The window came to the front or went to the back.
  void SetForeground(bool foreground);

 private:
  std::mutex mutex_;
  std::vector<DeviceRecord> records_;
  bool acquired_ = false;
  bool lost_ = false;
  bool overflow_ = false;
  bool foreground_ = true;
};

}  // namespace platform::input
