#include "client/scene/player_label_view.h"

#include <cmath>

#include "engine/ui/frame/frame.h"
#include "engine/ui/widgets/rich_view/rich_view.h"
#include "engine/ui/window/window.h"

namespace VL3D::Game {

namespace {

// The UI's default face ("SimSun" in GBK), white on a soft dark shadow so
// the label reads over any wall.
constexpr const char* kLabelFace = "\xcb\xce\xcc\xe5";
constexpr int32_t kLabelFontSize = 14;
constexpr uint32_t kLabelColour = 0xFFFFFFFF;
constexpr uint32_t kLabelShadow = 0xC0000000;
// A name point far off the screen (behind the camera) stays within int32.
constexpr float kFarthestPlace = 100000.0f;

int32_t Place(float value) {
  return static_cast<int32_t>(std::lround(std::fmin(std::fmax(value, -kFarthestPlace), kFarthestPlace)));
}

}  // namespace

PlayerLabelView::~PlayerLabelView() {
  if (frame_ != nullptr) host_.Destroy(frame_);
}

void PlayerLabelView::Make(UI::IUiResources* resources) {
  host_.SetResources(resources);  // the rich text measures its runs with these fonts
  frame_ = new UI::CVLFrame(&host_);
  frame_->SetClosed(false);
  view_ = new UI::CVLRichView(&host_);
  frame_->AddChild(view_);
  view_->SetSize(kLabelWidth, kLabelHeight, false, false);
  view_->SetReadOnly(true);
  view_->SetFont(UI::kStateNormal, kLabelFace, kLabelFontSize, false, 400, kLabelColour, false);
  view_->SetFontShadow(UI::kStateNormal, kLabelShadow, 1, 1);
  view_->PrepareResources(resources);
  view_->UpdateLayout();
}

bool PlayerLabelView::Style(const UI::CVLWnd* style, UI::IUiResources* resources) {
  if (style == nullptr || style == styledWith_) return false;
  styledWith_ = style;
  view_->CopyStyle(style);
  view_->SetReadOnly(true);
  view_->PrepareResources(resources);
  return true;
}

bool PlayerLabelView::Overflows() const {
  return view_->ScrollRange() > 0;
}

void PlayerLabelView::ShowFitted(const PlayerLabel& label) {
  view_->SetTextA(label.markup.c_str(), false);
  if (Overflows() && !label.line.empty()) {
    // The most bytes of the line that fit with the ellipsis after them.
    const auto fits = [&](size_t bytes) {
      const std::string cut = LabelMarkup(label.speaker, CutGbk(label.line, bytes) + kLabelEllipsis);
      view_->SetTextA(cut.c_str(), false);
      return !Overflows();
    };
    size_t low = 0, high = label.line.size() - 1;
    while (low < high) {
      const size_t middle = low + (high - low + 1) / 2;
      if (fits(middle)) {
        low = middle;
      } else {
        high = middle - 1;
      }
    }
    fits(low);
  }
  // A new layout shows the end of the content; the label reads from the top.
  view_->SetCurPage(0);
}

void PlayerLabelView::Draw(const PlayerLabel& label, const LabelDrawContext& context, float dt) {
  if (!label.Visible() || !label.inView || context.painter == nullptr) return;
  if (!std::isfinite(label.left) || !std::isfinite(label.top)) return;
  if (view_ == nullptr) Make(context.resources);
  bool layOut = Style(context.style, context.resources);
  if (view_->Width() != label.width || view_->Height() != label.height) {
    view_->SetSize(label.width, label.height, false, false);
    layOut = true;
  }
  if (layOut || markup_ != label.markup) {
    markup_ = label.markup;
    ShowFitted(label);
  }
  view_->SetPosition(Place(label.left), Place(label.top), false, false);
  view_->SetAlpha(label.alpha);
  view_->SetTargetAlpha(label.alpha);
  view_->SetFadeState(UI::kFadeSteady);
  view_->Draw(*context.painter, dt);
}

}  // namespace VL3D::Game
