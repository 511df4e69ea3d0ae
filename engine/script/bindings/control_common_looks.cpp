// Common control methods: the image layers and fonts of the four visual
// states. A method that needs a layer or a font the state lacks does
// nothing.
#include <cmath>
#include <string_view>

#include "engine/script/bindings/binding.h"
#include "engine/script/bindings/control_common_rows.h"
#include "engine/script/bindings/script_colors.h"
#include "engine/script/bindings/script_paths.h"
#include "engine/script/bindings/self_check.h"
#include "engine/ui/layout/word_tables.h"
#include "engine/ui/looks/state_look.h"
#include "engine/ui/looks/ui_resources.h"
#include "engine/ui/window/window.h"

namespace VL3D::CommonMethods {
namespace {

// A state without a look gives null. Otherwise the pointer is borrowed from the look's owning
// member, background or foreground as asked.
UI::CVLImageLayer* LayerOf(const UI::CVLWnd& window, int32_t state, bool background) {
  UI::CVLStateLook* look = window.Look(state);
  if (look == nullptr) return nullptr;
  return background ? look->background.get() : look->foreground.get();
}

// Like LayerOf, but for the state's font; null when the state has no look or no font.
UI::CVLFontDesc* FontOf(const UI::CVLWnd& window, int32_t state) {
  UI::CVLStateLook* look = window.Look(state);
  return look != nullptr ? look->font.get() : nullptr;
}

// Argument 1 a live control and argument 2 a state word: the layer of that
// state, or null.
template <bool Background>
UI::CVLImageLayer* CheckLayer(lua_State* L, const ScriptArgs& args) {
  UI::CVLWnd* window = CheckControl(L, 1);
  if (window == nullptr || args.CString(2) == nullptr) return nullptr;
  return LayerOf(*window, StateWord(args, 2), Background);
}

// The colour of "state, rgb" (exactly three values: opaque RGB) or "state,
// r, g, b" (five or more) into rgb; four values or wrong kinds give none.
std::optional<uint32_t> RgbArgument(const ScriptArgs& args) {
  // Exactly three arguments read argument 3 as bits and clear the alpha byte, so 0x80FF0000 gives
  // 0x00FF0000.
  if (args.Count() == 3) {
    auto bits = args.Bits(3);
    if (!bits) return std::nullopt;
    return *bits & 0x00FFFFFFu;
  }
  // Four arguments match neither form, so no colour is returned.
  if (args.Count() < 5) return std::nullopt;
  auto r = args.Number(3), g = args.Number(4), b = args.Number(5);
  if (!r || !g || !b) return std::nullopt;
  return RgbFromChannels(*r, *g, *b);
}

// A font size as its magnitude, also for the most negative integer.
int32_t FontSizeMagnitude(int32_t size) {
  // Negating INT32_MIN overflows, so it maps to INT32_MAX; -12 gives 12.
  if (size == INT32_MIN) return INT32_MAX;
  return size < 0 ? -size : size;
}

}  // namespace

// Arguments: control, state word, path or nil, then left, top, right and bottom. Mode, two
// alignments, rgb, alpha and the program-folder flag follow as optional arguments 8 to 13.
template <bool Background>
int SetLayer(lua_State* L) {
  ScriptArgs args(L);
  UI::CVLWnd* window = CheckControl(L, 1);
  if (window == nullptr || args.Count() < 3 || args.CString(2) == nullptr) return 0;
  int32_t state = StateWord(args, 2);
  UI::Rect source{};
  // A nil path clears the state's layer with a zero rectangle, mode, alignments and colour.
  if (lua_isnil(L, 3)) {
    if (Background) {
      window->SetBG(state, nullptr, source, 0, 0, 0, 0);
    } else {
      window->SetFG(state, nullptr, source, 0, 0, 0, 0);
    }
    return 0;
  }
  const char* path = args.CString(3);
  auto left = args.Int(4), top = args.Int(5), right = args.Int(6), bottom = args.Int(7);
  // All four rectangle integers are required; any missing one drops the call.
  if (args.Count() < 7 || path == nullptr || !left || !top || !right || !bottom) return 0;
  source = {Pixels(*left), Pixels(*top), Pixels(*right), Pixels(*bottom)};
  // Defaults when the optional arguments are absent: no mode, left and top alignment, opaque
  // white.
  int32_t mode = UI::kModeNotSet;
  uint32_t align1 = UI::kAlignLeft, align2 = UI::kAlignTop, color = 0xFFFFFFFFu;
  bool fromProgramFolder = true;
  if (const char* word = args.CString(8)) mode = UI::ParseImageModeName(word);
  if (const char* word = args.CString(9)) align1 = UI::ParseAlignName(word);
  if (const char* word = args.CString(10)) align2 = UI::ParseAlignName(word);
  // The rgb is made opaque first and alpha then replaces its alpha byte; in the other order
  // OpaqueRgb would undo the alpha.
  if (auto rgb = args.Bits(11)) color = OpaqueRgb(*rgb);
  if (auto alpha = args.Number(12)) color = WithAlphaByte(color, AlphaByte(*alpha));
  if (auto flag = args.Boolean(13)) fromProgramFolder = *flag;
  // The program folder is used only when the flag allows it and ImagePathTakesProgramFolder
  // accepts the path.
  fromProgramFolder = fromProgramFolder && ImagePathTakesProgramFolder(path);
  if (Background) {
    window->SetBG(state, path, source, mode, align1, align2, color, fromProgramFolder);
  } else {
    window->SetFG(state, path, source, mode, align1, align2, color, fromProgramFolder);
  }
  return 0;
}

template <bool Background>
int SetLayerStyle(lua_State* L) {
  ScriptArgs args(L);
  UI::CVLWnd* window = CheckControl(L, 1);
  const char* name = args.CString(3);
  if (window == nullptr || args.CString(2) == nullptr || name == nullptr) return 0;
  window->SetLayerStyle(name, StateWord(args, 2), Background);
  return 0;
}

template <bool Background>
int SetLayerSrcRect(lua_State* L) {
  ScriptArgs args(L);
  UI::CVLImageLayer* layer = CheckLayer<Background>(L, args);
  auto left = args.Int(3), top = args.Int(4), right = args.Int(5), bottom = args.Int(6);
  // The new source rectangle needs all four integers and a layer that already exists for the
  // state.
  if (layer == nullptr || args.Count() < 6 || !left || !top || !right || !bottom) return 0;
  layer->SetSource({Pixels(*left), Pixels(*top), Pixels(*right), Pixels(*bottom)});
  return 0;
}

template <bool Background>
int SetLayerPosition(lua_State* L) {
  ScriptArgs args(L);
  UI::CVLImageLayer* layer = CheckLayer<Background>(L, args);
  const char* word = args.CString(3);
  if (layer == nullptr || word == nullptr) return 0;
  // The mode is written straight onto the layer from the parsed word, without going through the
  // window.
  layer->mode = UI::ParseImageModeName(word);
  return 0;
}

template <bool Background>
int SetLayerAlign(lua_State* L) {
  ScriptArgs args(L);
  UI::CVLWnd* window = CheckControl(L, 1);
  const char* word = args.CString(3);
  if (window == nullptr || args.CString(2) == nullptr || word == nullptr) return 0;
  int32_t state = StateWord(args, 2);
  // The first alignment is always applied. A fourth argument adds a second SetLayerAlign call with
  // the same state and layer, using kAlignLeft when that argument is not a string.
  window->SetLayerAlign(UI::ParseAlignName(word), state, Background);
  if (args.Count() >= 4) {
    const char* second = args.CString(4);
    window->SetLayerAlign(second != nullptr ? UI::ParseAlignName(second) : UI::kAlignLeft, state, Background);
  }
  return 0;
}

template <bool Background>
int SetLayerColor(lua_State* L) {
  ScriptArgs args(L);
  UI::CVLImageLayer* layer = CheckLayer<Background>(L, args);
  if (layer == nullptr) return 0;
  std::optional<uint32_t> rgb = RgbArgument(args);
  if (!rgb) return 0;
  // The layer keeps its alpha and only the RGB changes: 0x80FFFFFF with rgb 0x00FF00 gives
  // 0x8000FF00.
  layer->color = (layer->color & 0xFF000000u) | *rgb;
  return 0;
}

template <bool Background>
int SetLayerAlpha(lua_State* L) {
  ScriptArgs args(L);
  UI::CVLImageLayer* layer = CheckLayer<Background>(L, args);
  auto alpha = args.Number(3);
  if (layer == nullptr || !alpha) return 0;
  // Alpha in [0, 0.999) scales by 255 and truncates (0.5 gives 127); negatives and values of 0.999
  // or more all give 0xFF.
  uint32_t byte = *alpha >= 0.0 && *alpha < 0.999 ? static_cast<uint32_t>(*alpha * 255.0) : 0xFFu;
  layer->color = WithAlphaByte(layer->color, byte);
  return 0;
}

template <bool Background>
int SetLayerStepState(lua_State* L) {
  ScriptArgs args(L);
  UI::CVLImageLayer* layer = CheckLayer<Background>(L, args);
  auto playing = args.Boolean(3);
  if (layer == nullptr || !playing) return 0;
  layer->playing = *playing;
  return 0;
}

template <bool Background>
int GetLayerStepState(lua_State* L) {
  ScriptArgs args(L);
  UI::CVLWnd* window = CheckControl(L, 1);
  if (window == nullptr) return 0;
  // Argument 2 is not checked to be a string here. A missing layer returns false rather than no
  // values.
  UI::CVLImageLayer* layer = LayerOf(*window, StateWord(args, 2), Background);
  return ReturnBoolean(L, layer != nullptr && layer->playing);
}

template <bool Background>
int SetLayerStep(lua_State* L) {
  ScriptArgs args(L);
  UI::CVLImageLayer* layer = CheckLayer<Background>(L, args);
  auto ms = args.Int(3);
  if (layer == nullptr || !ms) return 0;
  // Milliseconds become seconds: 1500 gives 1.5f.
  layer->animationTime = static_cast<float>(*ms / 1000.0);
  return 0;
}

template <bool Background>
int GetLayerState(lua_State* L) {
  ScriptArgs args(L);
  UI::CVLWnd* window = CheckControl(L, 1);
  if (window == nullptr) return 0;
  UI::CVLImageLayer* layer = LayerOf(*window, StateWord(args, 2), Background);
  // Two booleans: loaded, and failed, which is true only while not loaded. No layer or no texture
  // gives false, false.
  UI::IUiTexture* texture = layer != nullptr ? layer->texture : nullptr;
  bool loaded = texture != nullptr && texture->IsLoaded();
  lua_pushboolean(L, loaded);
  lua_pushboolean(L, !loaded && texture != nullptr && texture->LoadFailed());
  return 2;
}

template <bool Background>
int GetLayerSize(lua_State* L) {
  ScriptArgs args(L);
  UI::CVLWnd* window = CheckControl(L, 1);
  if (window == nullptr) return 0;
  int32_t state = StateWord(args, 2);
  UI::CVLImageLayer* layer = LayerOf(*window, state, Background);
  int32_t imageWidth = 0, imageHeight = 0;
  // Four integers: the layer's size extent (0, 0 without a layer), then the image size that
  // GetLayerSize writes into variables that start at 0.
  window->GetLayerSize(state, Background, imageWidth, imageHeight);
  lua_pushinteger(L, layer != nullptr ? layer->size.right - layer->size.left : 0);
  lua_pushinteger(L, layer != nullptr ? layer->size.bottom - layer->size.top : 0);
  lua_pushinteger(L, imageWidth);
  lua_pushinteger(L, imageHeight);
  return 4;
}

// Explicit instantiations for both layers, so other files can link to these templates, which are
// defined only in this file.
#define ORV_LAYER_METHODS(Background)                     \
  template int SetLayer<Background>(lua_State*);          \
  template int SetLayerStyle<Background>(lua_State*);     \
  template int SetLayerSrcRect<Background>(lua_State*);   \
  template int SetLayerPosition<Background>(lua_State*);  \
  template int SetLayerAlign<Background>(lua_State*);     \
  template int SetLayerColor<Background>(lua_State*);     \
  template int SetLayerAlpha<Background>(lua_State*);     \
  template int SetLayerStepState<Background>(lua_State*); \
  template int GetLayerStepState<Background>(lua_State*); \
  template int SetLayerStep<Background>(lua_State*);      \
  template int GetLayerState<Background>(lua_State*);     \
  template int GetLayerSize<Background>(lua_State*);
ORV_LAYER_METHODS(true)
ORV_LAYER_METHODS(false)
#undef ORV_LAYER_METHODS

int SetFontStyle(lua_State* L) {
  ScriptArgs args(L);
  UI::CVLWnd* window = CheckControl(L, 1);
  const char* name = args.CString(3);
  if (window == nullptr || args.CString(2) == nullptr || name == nullptr) return 0;
  window->SetFontStyle(name, StateWord(args, 2));
  return 0;
}

int SetFont(lua_State* L) {
  ScriptArgs args(L);
  UI::CVLWnd* window = CheckControl(L, 1);
  // Arguments: control, state word, face or nil, size, then optional rgb, alpha, italic, bold and
  // underline at 5 to 9.
  if (window == nullptr || args.Count() < 3 || args.CString(2) == nullptr) return 0;
  int32_t state = StateWord(args, 2);
  if (lua_isnil(L, 3)) {
    // A nil face clears the state's font and passes weight 400.
    window->SetFont(state, nullptr, 0, false, 400, 0, false);
    return 0;
  }
  const char* face = args.CString(3);
  auto size = args.Int(4);
  if (args.Count() < 4 || face == nullptr || !size) return 0;
  uint32_t color = 0xFFFFFFFFu;
  if (auto rgb = args.Bits(5)) color = OpaqueRgb(*rgb);
  if (auto alpha = args.Number(6)) color = WithAlphaByte(color, AlphaByte(*alpha));
  bool italic = args.Boolean(7).value_or(false);
  // Bold is stored only as weight 700 or 400; GetFont reports bold only for exactly 700.
  uint32_t weight = args.Boolean(8).value_or(false) ? 700 : 400;
  bool underline = args.Boolean(9).value_or(false);
  // Negative sizes are stored as their magnitude: -14 is stored as 14.
  window->SetFont(state, face, FontSizeMagnitude(*size), italic, weight, color, underline);
  return 0;
}

int GetFont(lua_State* L) {
  ScriptArgs args(L);
  UI::CVLWnd* window = CheckControl(L, 1);
  if (window == nullptr) return 0;
  UI::CVLStateLook* look = window->Look(StateWord(args, 2));
  // Falls back to the normal state only when the requested state has no look. A look without a
  // font returns no values.
  if (look == nullptr) look = window->Look(UI::kStateNormal);
  if (look == nullptr || !look->font) return 0;
  const UI::CVLFontDesc& font = *look->font;
  lua_createtable(L, 0, 6);
  lua_pushstring(L, font.face);
  lua_setfield(L, -2, "face");
  lua_pushinteger(L, font.size);
  lua_setfield(L, -2, "size");
  lua_pushboolean(L, font.weight == 700);
  lua_setfield(L, -2, "bold");
  lua_pushboolean(L, font.italic);
  lua_setfield(L, -2, "italic");
  lua_pushboolean(L, font.underline);
  lua_setfield(L, -2, "underline");
  // The alpha byte is stripped, so "color" holds RGB only.
  lua_pushinteger(L, font.textColor & 0x00FFFFFFu);
  lua_setfield(L, -2, "color");
  return 1;
}

int SetFontColor(lua_State* L) {
  ScriptArgs args(L);
  UI::CVLWnd* window = CheckControl(L, 1);
  if (window == nullptr || args.CString(2) == nullptr) return 0;
  UI::CVLFontDesc* font = FontOf(*window, StateWord(args, 2));
  std::optional<uint32_t> rgb = RgbArgument(args);
  if (font == nullptr || !rgb) return 0;
  // The whole colour becomes opaque RGB, unlike SetLayerColor, which keeps the existing alpha.
  font->textColor = OpaqueRgb(*rgb);
  return 0;
}

int SetFontBold(lua_State* L) {
  ScriptArgs args(L);
  UI::CVLWnd* window = CheckControl(L, 1);
  auto bold = args.Boolean(3);
  if (window == nullptr || args.CString(2) == nullptr || !bold) return 0;
  window->SetFontBold(StateWord(args, 2), *bold);
  return 0;
}

int SetFontItalic(lua_State* L) {
  ScriptArgs args(L);
  UI::CVLWnd* window = CheckControl(L, 1);
  auto italic = args.Boolean(3);
  if (window == nullptr || args.CString(2) == nullptr || !italic) return 0;
  window->SetFontItalic(StateWord(args, 2), *italic);
  return 0;
}

int SetFontSize(lua_State* L) {
  ScriptArgs args(L);
  UI::CVLWnd* window = CheckControl(L, 1);
  auto size = args.Int(3);
  if (window == nullptr || args.CString(2) == nullptr || !size) return 0;
  window->SetFontSize(StateWord(args, 2), *size);
  return 0;
}

int SetFontEffect(lua_State* L) {
  ScriptArgs args(L);
  UI::CVLWnd* window = CheckControl(L, 1);
  const char* kind = args.CString(3);
  if (window == nullptr || args.CString(2) == nullptr || kind == nullptr) return 0;
  int32_t state = StateWord(args, 2);
  std::string_view word(kind);
  // ASCII case-insensitive match against lower-case names, so "Border" matches "border". An
  // unknown kind is ignored.
  auto is = [&word](const char* name) {
    std::string_view other(name);
    if (word.size() != other.size()) return false;
    for (size_t i = 0; i < word.size(); ++i) {
      char c = word[i] >= 'A' && word[i] <= 'Z' ? static_cast<char>(word[i] + 32) : word[i];
      if (c != other[i]) return false;
    }
    return true;
  };
  if (is("none")) {
    // "none" writes the effect onto the state's font, or does nothing without one; border and
    // shadow go through the window.
    if (UI::CVLFontDesc* font = FontOf(*window, state)) font->effect = UI::kEffectNone;
  } else if (is("border")) {
    auto color = args.Bits(4);
    auto width = args.Int(5);
    // A border needs colour bits and a width, which is converted to pixels.
    if (args.Count() >= 5 && color && width) window->SetFontBorder(state, *color, Pixels(*width));
  } else if (is("shadow")) {
    auto color = args.Bits(4);
    auto dx = args.Int(5), dy = args.Int(6);
    // A shadow needs colour bits and both offsets, which are converted to pixels.
    if (args.Count() >= 6 && color && dx && dy)
      window->SetFontShadow(state, *color, Pixels(*dx), Pixels(*dy));
  }
  return 0;
}

}  // namespace VL3D::CommonMethods
