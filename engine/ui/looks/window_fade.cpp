// Visibility and fading of CVLWnd. The alpha follows k t^2 while it fades
// in and out, so it reaches the target (or 0) after the fade time.
#include <cmath>

#include "engine/ui/frame/frame.h"
#include "engine/ui/window/window.h"

namespace VL3D::UI {

void CVLWnd::SetVisible(bool show) {
  CVLUiHost::DispatchScope scope(host_);
  if (show) {
    if (fadeIn_ > kAlphaEpsilon) {
      alpha_ = 0.0f;
      fadeState_ = kFadingIn;
    } else {
      alpha_ = targetAlpha_;
      fadeState_ = kFadeSteady;
    }
    visible_ = true;
    OnShow(0);
    return;
  }
  if (fadeOut_ > kAlphaEpsilon) {
    alpha_ = targetAlpha_;
    fadeState_ = kFadingOut;
    return;
  }
  alpha_ = 0.0f;
  visible_ = false;
  fadeState_ = kFadeSteady;
  OnHide(0);
}

void CVLWnd::SetFade(float fadeIn, float fadeOut) {
  if (fadeIn >= -0.001f) fadeIn_ = fadeIn;
  if (fadeOut >= -0.001f) fadeOut_ = fadeOut;
}

void CVLWnd::FinishFadeOut() {
  alpha_ = 0.0f;
  fadeState_ = kFadeSteady;
  visible_ = false;
  OnHide(0);
}

void CVLWnd::StepFade(float dt) {
  if (fadeState_ == kFadingIn) {
    if (fadeIn_ <= kAlphaEpsilon || alpha_ >= targetAlpha_) {
      alpha_ = targetAlpha_;
      fadeState_ = kFadeSteady;
    } else if (dt > 0.0f) {
      float k = targetAlpha_ / (fadeIn_ * fadeIn_);
      if (k <= kAlphaEpsilon) {
        alpha_ = targetAlpha_;
      } else {
        float t = std::sqrt(std::max(alpha_, 0.0f) / k) + dt;
        alpha_ = k * t * t;
        if (alpha_ >= targetAlpha_) {
          alpha_ = targetAlpha_;
          fadeState_ = kFadeSteady;
        }
      }
    }
  } else if (fadeState_ == kFadingOut) {
    if (fadeOut_ <= kAlphaEpsilon || alpha_ <= kAlphaEpsilon) {
      FinishFadeOut();
    } else if (dt > 0.0f) {
      float k = targetAlpha_ / (fadeOut_ * fadeOut_);
      // A curve too flat to measure would hold the alpha (and the refused
      // input) for ever: such a fade ends at once.
      float t = k <= kAlphaEpsilon ? 0.0f : std::sqrt(alpha_ / k) - dt;
      alpha_ = t > kAlphaEpsilon ? k * t * t : 0.0f;
      if (alpha_ <= kAlphaEpsilon) FinishFadeOut();
    }
  }
  if (parent_ != nullptr) effectiveAlpha_ = parent_->EffectiveAlpha() * alpha_;
}

}  // namespace VL3D::UI
