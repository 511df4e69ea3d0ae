// The avatar's name label: rich-text markup of the name and a chat line,
// shown for a time above the head and faded out. Names and chat come from
// other users, so every markup character in them is escaped before they
// reach the markup: a name cannot open a link or a tag.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace VL3D::Game {

inline constexpr int32_t kLabelWidth = 200;
inline constexpr int32_t kLabelHeight = 60;
// The label at rest holds one line, the name: a smaller box, which hides
// less of the home around the head.
inline constexpr int32_t kNameLabelWidth = 160;
inline constexpr int32_t kNameLabelHeight = 28;
// The narrowest a name label gets, however short the name.
inline constexpr int32_t kNameLabelMinWidth = 48;
// Pixels between the name point on the screen and the label's bottom.
inline constexpr float kLabelLift = 15.0f;
// Units a lying avatar's label is lifted over its name point.
inline constexpr float kLyingLabelLift = 50.0f;
// Pixels at the picture's top edge a label keeps clear of.
inline constexpr float kLabelTopMargin = 48.0f;
// Seconds of the fade in and out.
inline constexpr float kLabelFadeSeconds = 0.25f;
// Bytes of a chat line a label keeps: far more than its box shows, so a
// line of any length costs the label no more than this.
inline constexpr size_t kLabelLineMax = 1024;
// "…" in GBK: ends a chat line cut to fit the label's box.
inline constexpr char kLabelEllipsis[] = "\xa1\xad";

// '&', '<', '>' and '"' as character references; GBK double-byte characters
// are copied whole.
std::string EscapeMarkup(const std::string& text);
// The label's markup for a name and a chat line.
std::string LabelMarkup(const std::string& name, const std::string& text);
// The label's markup for the name alone, shown between chat lines.
std::string NameMarkup(const std::string& name);
// The resting label's width for a name: about as wide as the name in the
// label's bold face plus the style's side borders, so that people standing
// side by side keep their names apart; a long name gets the full box.
int32_t NameLabelWidth(const std::string& name);
// The name texture's path: "tr|" and the name without '|' (which would
// split the texture name), double-byte characters kept whole.
std::string NameTexturePath(const std::string& name);
// At most max bytes, never ending inside a double-byte character.
std::string CutGbk(const std::string& text, size_t max);

// A label shows a chat line for its time; an avatar that has a name keeps
// the name shown at rest between lines, so everyone in the home can tell
// who is who.
struct PlayerLabel {
  std::string markup;
  // The chat line shown, as said, and its speaker's name: the drawing cuts
  // a line too long for the box from these (both empty when no line shows).
  std::string speaker, line;
  std::string rest;                     // shown when no line is: the name's markup, or none
  int32_t restWidth = kNameLabelWidth;  // the box's width at rest
  float time = 0.0f;                    // seconds left to show
  float alpha = 0.0f;                   // 0 hidden .. 1 opaque
  bool shown = false;
  bool fadingOut = false;
  bool resting = false;                                // showing the rest markup, for no set time
  int32_t width = kLabelWidth, height = kLabelHeight;  // the box for the markup shown
  float left = 0.0f, top = 0.0f;                       // screen placement
  bool inView = true;                                  // the name point is in front of the camera
  float depth = 0.0f;                                  // the name point's projected depth

  void Show(std::string text, float seconds);
  // A chat line under its speaker's name, for its time.
  void ShowLine(const std::string& name, const std::string& text, float seconds);
  // The markup shown at rest (empty: none) in a box of the width; shown at
  // once unless a line is.
  void SetRest(std::string restMarkup, int32_t width = kNameLabelWidth);
  // Lowers the time; at its end the label goes back to rest, or, with
  // nothing to rest on, fades out and hides.
  void Step(float dt);
  bool Visible() const { return shown; }
  // Showing a chat line (also while it fades out), not the name at rest.
  bool ShowsLine() const { return shown && !resting; }

 private:
  void Rest();
};

}  // namespace VL3D::Game
