/*
 * Shares update state between the worker thread and the dialog's timer under one mutex. Texts are
 * clipped to kTextCapacity - 1 bytes on a GBK character boundary and then passed to the optional
 * sink. The cancel flag is an atomic, so downloads can poll it without the mutex. The remaining
 * Set calls and the queries only touch fields under the lock.
 */
#include "updater/core/update_status.h"

#include <algorithm>

#include "platform/text/codepage.h"

namespace Wendrel {
namespace {

std::string Clip(std::string_view gbk) {
  // Keeps at most 519 bytes and never splits a two-byte GBK character.
  return std::string(gbk.substr(0, platform::text::GbkPrefixLength(gbk, UpdateStatus::kTextCapacity - 1)));
}

}  // namespace

void UpdateStatus::SetStatusText(std::string_view gbk) {
  std::string text = Clip(gbk);
  {
    std::lock_guard lock(mutex_);
    statusText_ = text;
  }
  // The sink runs after the lock is released, so slow printing does not block the timer's
  // snapshot.
  if (sink_) sink_(text);
}

void UpdateStatus::SetErrorText(std::string_view gbk) {
  std::string text = Clip(gbk);
  {
    std::lock_guard lock(mutex_);
    errorText_ = text;
    error_ = true;
    errorReported_ = true;
  }
  if (sink_) sink_(text);
}

void UpdateStatus::SetProgress(int percent) {
  std::lock_guard lock(mutex_);
  progress_ = std::clamp(percent, 0, 100);
}

void UpdateStatus::SetDone() {
  std::lock_guard lock(mutex_);
  done_ = true;
}

void UpdateStatus::PostChangeLog(std::string gbk) {
  std::lock_guard lock(mutex_);
  changeLog_ = std::move(gbk);
}

bool UpdateStatus::DisallowCancel() {
  std::lock_guard lock(mutex_);
  // Checked under the same mutex as RequestCancel: a Cancel either lands first and makes this
  // return false, or comes later and is refused.
  if (Cancelled()) return false;
  cancelAllowed_ = false;
  cancelChanged_ = true;
  return true;
}

bool UpdateStatus::RequestCancel() {
  std::lock_guard lock(mutex_);
  if (!cancelAllowed_) return false;
  cancelled_.store(1, std::memory_order_release);
  return true;
}

UpdateStatus::TimerView UpdateStatus::TakeTimerView() {
  std::lock_guard lock(mutex_);
  TimerView view;
  view.error = error_;
  view.errorText = errorText_;
  // Cleared so each error is shown once; errorReported_ keeps the record for RunHeadless.
  error_ = false;
  view.done = done_;
  view.cancelChanged = cancelChanged_;
  view.cancelAllowed = cancelAllowed_;
  cancelChanged_ = false;
  view.changeLog = std::move(changeLog_);
  // A moved-from optional still holds a value, so it is reset to mark the log as handed over.
  changeLog_.reset();
  view.progress = progress_;
  view.statusText = statusText_;
  return view;
}

bool UpdateStatus::Done() const {
  std::lock_guard lock(mutex_);
  return done_;
}

bool UpdateStatus::ErrorReported() const {
  std::lock_guard lock(mutex_);
  return errorReported_;
}

}  // namespace Wendrel
