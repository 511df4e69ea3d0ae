// Actions of a model instance: starting one (with or without a cross-fade),
// the kept request before the resource is ready, random actions of a name
// prefix, and the time step.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/core/string_compare.h"
#include "engine/model/instance/model.h"

namespace VL3D {

namespace {

// One generator serves every call of the overload that takes no generator of its own; it is made
// on first use and lives for the rest of the program.
Random15& SharedRandom() {
  static Random15 random;
  return random;
}

}  // namespace

// Expects a ready resource and an index inside its sequences; both callers make sure of this
// before calling.
void CVLModel::StartAction(int32_t index, int32_t crossFade) {
  // With a cross-fade, the outgoing action stays as previous_ at weight 1. StepTime lowers that
  // weight, and LocalMatrix mixes the two poses by it until it reaches 0.
  if (crossFade) {
    previous_ = current_;
    fadeWeight_ = 1.0f;
  } else {
    previous_ = ActionTrack{};
    fadeWeight_ = 0.0f;
  }
  const Qmx::Sequence& record = resource_->Records().sequences[size_t(index)];
  current_.index = index;
  current_.record = &record;
  // time counts milliseconds from the start frame, and StepTime keeps frame equal to start + time.
  current_.time = 0;
  current_.start = record.startFrame;
  current_.end = record.endFrame;
  current_.frame = record.startFrame;
}

HRESULT CVLModel::PlayActionByName(const char* name, int32_t loopMode, int32_t crossFade) {
  if (name == nullptr) return E_INVALIDARG;
  // Before the resource is ready, the name (cut to kActionNameMax characters) is kept with its
  // loop mode, and E_HANDLE tells the caller that nothing has started yet.
  if (!EnsureReady()) {
    requestedName_.assign(name, strnlen(name, kActionNameMax));
    loopMode_ = loopMode;
    return E_HANDLE;
  }
  const std::vector<Qmx::Sequence>& sequences = resource_->Records().sequences;
  if (sequences.empty()) return E_FAIL;
  for (size_t i = 0; i < sequences.size(); ++i) {
    const char* own = sequences[i].name.c_str();
    // The match ignores case, and the very same pointer matches without a compare. The first
    // matching sequence wins.
    if (own != name && SafeStricmp(own, name) != 0) continue;
    StartAction(static_cast<int32_t>(i), crossFade);
    actionName_ = sequences[i].name;
    requestedName_.assign(name, strnlen(name, kActionNameMax));
    loopMode_ = loopMode;
    return S_OK;
  }
  return S_OK;
}

HRESULT CVLModel::PlayActionByIndex(int32_t loopMode, int32_t index, int32_t crossFade) {
  if (!EnsureReady()) {
    // A later request by index replaces any name kept before it.
    requestedName_.clear();
    requestedIndex_ = index;
    loopMode_ = loopMode;
    return E_HANDLE;
  }
  const std::vector<Qmx::Sequence>& sequences = resource_->Records().sequences;
  if (sequences.empty()) return E_FAIL;
  // An index out of range, whether negative or too large, falls back to action 0.
  if (index < 0 || size_t(index) >= sequences.size()) index = 0;
  // Asking again for the running action neither restarts it nor changes the loop mode.
  if (current_.index == index) return S_OK;
  loopMode_ = loopMode;
  requestedIndex_ = index;
  StartAction(index, crossFade);
  actionName_ = sequences[size_t(index)].name;
  // The kept name is what a rebuilt model plays again.
  requestedName_.assign(actionName_, 0, kActionNameMax);
  return S_OK;
}

int32_t CVLModel::CountActionsWithPrefix(const char* prefix) const {
  // The match ignores case over the prefix's length, so "walk" counts both "Walk1" and "walk12".
  if (prefix == nullptr || !ready_) return 0;
  const size_t length = std::strlen(prefix);
  int32_t count = 0;
  for (const Qmx::Sequence& s : resource_->Records().sequences) {
    if (SafeStrnicmp(s.name.c_str(), prefix, length) == 0) ++count;
  }
  return count;
}

HRESULT CVLModel::PlayRandomPrefixAction(const char* prefix, int32_t number, float probability) {
  return PlayRandomPrefixAction(prefix, number, probability, SharedRandom());
}

HRESULT CVLModel::PlayRandomPrefixAction(const char* prefix, int32_t number, float probability,
                                         Random15& random) {
  const int32_t count = CountActionsWithPrefix(prefix);
  if (count == 0) return E_FAIL;
  int32_t low = 1;
  int32_t high = count;
  // number splits 1..count in two. With count 5, number 2 and probability 0.7, a first draw at or
  // under 0.7 picks from 1..2, else from 3..5. A number outside 1..count-1 draws from the whole
  // range.
  if (number >= 1 && number < count) {
    const float r1 = static_cast<float>(random.Next()) / 32767.0f;
    if (r1 <= probability) {
      high = number;
    } else {
      low = number + 1;
    }
  }
  const double r2 = static_cast<double>(random.Next()) / 32767.0;
  // r2 reaches 1.0 at the generator's largest value: keep the pick in range.
  int32_t n = low + static_cast<int32_t>(std::floor(r2 * (high - low + 1)));
  if (n > high) n = high;
  char name[128];
  // Actions are named by the prefix followed by the number, so "walk" and 4 give "walk4". The
  // action plays once, not looping, with a cross-fade.
  std::snprintf(name, sizeof(name), "%s%d", prefix, n);
  return PlayActionByName(name, 0, 1);
}

void CVLModel::StepTime(float dt) {
  // actionEnded_ is 1 only after the step that reaches or passes the end.
  actionEnded_ = 0;
  const float msf = dt * 1000.0f;
  // Seconds become whole milliseconds: 0.016 gives 16. NaN, infinite, zero or negative steps give
  // 0, and huge steps stop at 4,000,000,000.
  const uint32_t ms = (std::isfinite(msf) && msf > 0.0f) ? (msf >= 4.0e9f ? 4000000000u : uint32_t(msf)) : 0;
  clock_ += ms;
  // The action only moves while the model holds at least one reference.
  if (refCount_ >= 1 && current_.index >= 0) {
    current_.time += ms;
    const uint32_t length = current_.end > current_.start ? current_.end - current_.start : 0;
    // With start 100 and end 400 the length is 300. A time of 350 wraps to 50 (frame 150) when
    // looping, and otherwise stays at 300 (frame 400). An action of length 0 never ends.
    if (length != 0 && current_.time >= length) {
      actionEnded_ = 1;
      current_.time = loopMode_ ? current_.time % length : length;
    }
    current_.frame = current_.start + current_.time;
  }
  if (previous_.index >= 0) {
    // The weight drops by this step's share of kActionFadeMs. At zero the old track is cleared,
    // and LocalMatrix stops blending it.
    fadeWeight_ -= static_cast<float>(ms) / kActionFadeMs;
    if (fadeWeight_ <= 0.0f) {
      previous_ = ActionTrack{};
      fadeWeight_ = 0.0f;
    }
  }
}

}  // namespace VL3D
