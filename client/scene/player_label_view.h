// Draws an avatar's name label: its markup in a rich view of the label's
// size, at the place the avatar last put it, faded by the label's alpha.
// The view is made on the first draw and kept while the avatar lives.
// A chat line too long for the box is cut at its end with "…", so the
// speaker's name and the line's beginning show.
#pragma once
#include <string>

#include "client/scene/player_label.h"
#include "engine/ui/window/window_host.h"

namespace VL3D::UI {
class CVLFrame;
class CVLRichView;
class CVLWnd;
class IUiPainter;
class IUiResources;
}  // namespace VL3D::UI

namespace VL3D::Game {

// What the game hands its avatars' labels to draw with; style, when there
// is one, is the UI's look for every label (a rich view of the style sheet).
struct LabelDrawContext {
  UI::IUiPainter* painter = nullptr;
  UI::IUiResources* resources = nullptr;
  const UI::CVLWnd* style = nullptr;
};

class PlayerLabelView {
 public:
  PlayerLabelView() = default;
  ~PlayerLabelView();
  PlayerLabelView(const PlayerLabelView&) = delete;
  PlayerLabelView& operator=(const PlayerLabelView&) = delete;

  void Draw(const PlayerLabel& label, const LabelDrawContext& context, float dt);
  // The view, once a label was drawn (tests).
  const UI::CVLRichView* View() const { return view_; }

 private:
  void Make(UI::IUiResources* resources);
  // Copies the style's look onto the view once for each style met; true
  // when it did (the text is laid out anew in the style's font).
  bool Style(const UI::CVLWnd* style, UI::IUiResources* resources);
  // Lays out the label's markup in the view, with its chat line cut to fit,
  // and shows the top of it.
  void ShowFitted(const PlayerLabel& label);
  bool Overflows() const;

  // A host of the label's own: the view's lifetime is the avatar's, never
  // tied to a UI that may go first.
  UI::CVLUiHost host_;
  // The view's parent: a window's own alpha counts only under a parent, so
  // the label can fade.
  UI::CVLFrame* frame_ = nullptr;  // destroyed through host_, with the view
  UI::CVLRichView* view_ = nullptr;
  std::string markup_;  // the label markup the view shows (fitted to the box)
  // The style last copied: only compared, never read (it may be gone).
  const UI::CVLWnd* styledWith_ = nullptr;
};

}  // namespace VL3D::Game
