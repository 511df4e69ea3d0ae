/*
 * Keeps records in one mutex-guarded buffer that Push fills on the window thread and GetDeviceData
 * drains on the game thread. Acquire, Unacquire and SetForeground set the flags that decide
 * whether records are kept.
 */
#include "platform/input/buffered_device.h"

namespace platform::input {

void BufferedDevice::Push(const DeviceRecord& record) {
  std::lock_guard lock(mutex_);
  if (!acquired_) return;
  // The seventeenth record and later are dropped; only a flag remembers them until the next read.
  if (records_.size() >= kBufferRecords) {
    overflow_ = true;
    return;
  }
  records_.push_back(record);
}

HRESULT BufferedDevice::GetDeviceData(std::vector<DeviceRecord>& out) {
  std::lock_guard lock(mutex_);
  out.clear();
  if (lost_) {
    // Lost is reported once; later reads give kNotAcquired until Acquire.
    lost_ = false;
    return kInputLost;
  }
  if (!acquired_) return kNotAcquired;
  out.swap(records_);  // records_ takes out's emptied storage
  const bool overflowed = overflow_;
  overflow_ = false;
  return overflowed ? kBufferOverflow : S_OK;
}

HRESULT BufferedDevice::Acquire() {
  std::lock_guard lock(mutex_);
  if (!foreground_) return kOtherAppHasPriority;
  if (!acquired_) {
    acquired_ = true;
    lost_ = false;
    records_.clear();
    overflow_ = false;
  }
  return S_OK;
}

void BufferedDevice::Unacquire() {
  std::lock_guard lock(mutex_);
  acquired_ = false;
  lost_ = false;
  records_.clear();
}

void BufferedDevice::SetForeground(bool foreground) {
  std::lock_guard lock(mutex_);
  foreground_ = foreground;
  if (!foreground && acquired_) {
    acquired_ = false;
    lost_ = true;
    records_.clear();
  }
}

}  // namespace platform::input
