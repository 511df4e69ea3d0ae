/*
 * Builds a label's escaped markup, its resting width and the name texture's path from GBK text,
 * and runs the label's states: Show and ShowLine put up a line for a time, SetRest and Rest put up
 * the name, and Step, given the elapsed seconds, counts the line down, swaps back to the name and
 * moves alpha toward 1 or 0 over kLabelFadeSeconds.
 */
#include "client/scene/player_label.h"

#include <algorithm>

namespace VL3D::Game {
namespace {

bool IsLeadByte(unsigned char c) {
  return c >= 0x81 && c <= 0xFE;
}

}  // namespace

std::string EscapeMarkup(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    // A lead byte with a byte after it is copied as a pair untouched; a lead byte that is the last
    // byte falls through and is handled as a single byte.
    if (IsLeadByte(c) && i + 1 < text.size()) {
      out += text[i];
      out += text[++i];
      continue;
    }
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += text[i];
    }
  }
  return out;
}

std::string LabelMarkup(const std::string& name, const std::string& text) {
  return "<p align=\"center\"><b>" + EscapeMarkup(name) + "</b><BR>" + EscapeMarkup(text) + "</p>";
}

std::string NameMarkup(const std::string& name) {
  return "<p align=\"center\"><b>" + EscapeMarkup(name) + "</b></p>";
}

int32_t NameLabelWidth(const std::string& name) {
  // Bold 14-pixel letters are at most about 9 pixels a byte (a double-byte
  // character is two bytes, about 14 pixels); 24 covers the borders.
  constexpr int32_t kPixelsPerByte = 9, kBorders = 24;
  // Worked: a 5-byte name gives 5*9+24=69; an empty name gives 24, raised to 48; 20 bytes give
  // 204, cut to 160. Capping the bytes first keeps the product small for a name of any length.
  const size_t bytes = std::min<size_t>(name.size(), kNameLabelWidth);
  const int32_t width = static_cast<int32_t>(bytes) * kPixelsPerByte + kBorders;
  return std::clamp(width, kNameLabelMinWidth, kNameLabelWidth);
}

std::string NameTexturePath(const std::string& name) {
  std::string path = "tr|";
  for (size_t i = 0; i < name.size(); ++i) {
    const auto c = static_cast<unsigned char>(name[i]);
    if (IsLeadByte(c) && i + 1 < name.size()) {
      path += name[i];
      path += name[++i];
    } else if (c != '|') {
      path += name[i];
    }
  }
  return path;
}

std::string CutGbk(const std::string& text, size_t max) {
  size_t end = 0;
  while (end < text.size()) {
    // A lone lead byte at the end counts as one byte. Worked: "ab" followed by one double-byte
    // character, with max 3, keeps "ab", since 2+2 exceeds 3.
    const size_t width = IsLeadByte(static_cast<unsigned char>(text[end])) && end + 1 < text.size() ? 2 : 1;
    if (end + width > max) break;
    end += width;
  }
  return text.substr(0, end);
}

void PlayerLabel::Show(std::string text, float seconds) {
  markup = std::move(text);
  speaker.clear();
  line.clear();
  // A negative time becomes zero, so the next Step starts the fade at once; alpha is left as it
  // is, so a label already showing fades in from where it stands.
  time = seconds > 0.0f ? seconds : 0.0f;
  shown = true;
  fadingOut = false;
  resting = false;
  width = kLabelWidth;
  height = kLabelHeight;
}

void PlayerLabel::ShowLine(const std::string& name, const std::string& text, float seconds) {
  std::string kept = CutGbk(text, kLabelLineMax);
  Show(LabelMarkup(name, kept), seconds);
  speaker = name;
  line = std::move(kept);
}

void PlayerLabel::Rest() {
  markup = rest;
  speaker.clear();
  line.clear();
  shown = true;
  fadingOut = false;
  resting = true;
  width = restWidth;
  height = kNameLabelHeight;
}

void PlayerLabel::SetRest(std::string restMarkup, int32_t width) {
  rest = std::move(restMarkup);
  restWidth = width;
  const bool lineShown = shown && !resting && !fadingOut;
  if (lineShown) return;  // the line's end brings the rest
  if (rest.empty()) {
    if (resting) fadingOut = true;
    resting = false;
    return;
  }
  Rest();
}

void PlayerLabel::Step(float dt) {
  if (!shown) return;
  float fadeTime = dt;
  if (resting) {
    fadeTime = dt;
  } else if (time > 0.0f) {
    time -= dt;
    // Worked: 0.1 s left and a 0.3 s step leave -0.2, so only 0.2 s counts toward the fade, moving
    // alpha by 0.8: down for a line that fades out, up for a name that takes its place.
    if (time < 0.0f) {
      fadeTime = -time;  // only what is left of the step fades
      time = 0.0f;
      fadingOut = true;
    }
  } else {
    fadingOut = true;
  }
  if (fadingOut && !rest.empty()) Rest();  // the line ends: back to the name
  const float step = fadeTime / kLabelFadeSeconds;
  if (fadingOut) {
    alpha -= step;
    if (alpha <= 0.0f) {
      alpha = 0.0f;
      shown = false;
      fadingOut = false;
    }
  } else if (alpha < 1.0f) {
    alpha = alpha + step > 1.0f ? 1.0f : alpha + step;
  }
}

}  // namespace VL3D::Game
