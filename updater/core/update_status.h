// What the update worker tells the dialog: status and error texts, flags,
// progress and a change-log text waiting to be shown. The worker writes, the
// dialog's timer reads; every field is behind one lock.
#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace Wendrel {

class UpdateStatus {
 public:
  // Texts are GBK; at most this many bytes minus one are kept, cut on a
  // character boundary.
  static constexpr size_t kTextCapacity = 520;

  // Called with every status and error text as it is set (on the worker's
  // thread). Set before the worker starts.
  using TextSink = std::function<void(const std::string& gbkText)>;
  void SetTextSink(TextSink sink) { sink_ = std::move(sink); }

  void SetStatusText(std::string_view gbk);
  // Also raises the error flag, which the dialog takes once.
  void SetErrorText(std::string_view gbk);
  void SetProgress(int percent);
  void SetDone();
  void PostChangeLog(std::string gbk);

  // The worker leaves the phase in which the user may cancel. False when
  // Cancel was already pressed: the worker must stop.
  bool DisallowCancel();
  // The user pressed Cancel. False when cancelling is no longer allowed.
  bool RequestCancel();
  // Watched by downloads, so a cancelled transfer stops promptly.
  const std::atomic<int32_t>& CancelFlag() const { return cancelled_; }
  bool Cancelled() const { return cancelled_.load(std::memory_order_acquire) != 0; }

  // What the dialog's timer needs; taking it clears the error flag and the
  // pending Cancel change and hands over the waiting change-log text.
  struct TimerView {
    bool error = false;
    std::string errorText;
    bool done = false;
    bool cancelChanged = false;
    bool cancelAllowed = true;
    std::optional<std::string> changeLog;
    int progress = 0;
    std::string statusText;
  };
  TimerView TakeTimerView();

  bool Done() const;
  // True once any error text was set, even after the timer took it.
  bool ErrorReported() const;

 private:
  mutable std::mutex mutex_;
  TextSink sink_;
  std::string statusText_;
  std::string errorText_;
  bool error_ = false;
  bool errorReported_ = false;
  bool done_ = false;
  bool cancelAllowed_ = true;
  bool cancelChanged_ = false;
  int progress_ = 0;
  std::optional<std::string> changeLog_;
  std::atomic<int32_t> cancelled_{0};
};

}  // namespace Wendrel
