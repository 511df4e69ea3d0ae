// What the render-to-texture and render-to-scene methods share: the control
// behind the object with the class's tag, finite numbers, and the camera
// rows both classes carry (templates over the control class and its tag, so
// each copy checks its own class).
#pragma once
#include <lua.hpp>

#include <cmath>
#include <cstdint>
#include <optional>

#include "engine/script/bindings/args.h"
#include "engine/script/bindings/binding.h"
#include "engine/script/bindings/self_check.h"
#include "engine/ui/widgets/render_to_texture/control_camera.h"

namespace VL3D::RenderMethods {

template <class Control, uint32_t Tag>
Control* Self(lua_State* L) {
  return static_cast<Control*>(CheckControl(L, 1, Tag));
}

// A number that is not NaN or infinite (positions, angles, colours, times).
inline std::optional<float> Finite(const ScriptArgs& args, int i) {
  std::optional<double> value = args.Number(i);
  if (!value || !std::isfinite(*value)) return std::nullopt;
  const double clamped = std::fmax(-3.0e38, std::fmin(3.0e38, *value));
  return static_cast<float>(clamped);
}

// Three finite numbers from slot i.
inline std::optional<Vector3> FiniteVector(const ScriptArgs& args, int i) {
  auto x = Finite(args, i), y = Finite(args, i + 1), z = Finite(args, i + 2);
  if (!x || !y || !z) return std::nullopt;
  return Vector3{*x, *y, *z};
}

inline int PushNumbers(lua_State* L, std::initializer_list<double> values) {
  for (double v : values) lua_pushnumber(L, v);
  return static_cast<int>(values.size());
}

// eye (focus) x, y, z, orbit offset x, y, z, far: false when fewer than
// seven numbers or values the camera refuses.
template <class Control, uint32_t Tag>
int SetCameraParam(lua_State* L) {
  ScriptArgs args(L);
  Control* control = Self<Control, Tag>(L);
  if (control == nullptr) return 0;
  auto focus = FiniteVector(args, 2);
  auto offset = FiniteVector(args, 5);
  auto farDistance = Finite(args, 8);
  if (!focus || !offset || !farDistance) return ReturnBoolean(L, false);
  return ReturnBoolean(L, control->SetCameraParams({*focus, *offset, *farDistance}));
}

template <class Control, uint32_t Tag>
int GetCameraParam(lua_State* L) {
  Control* control = Self<Control, Tag>(L);
  if (control == nullptr) return 0;
  const UI::ControlCameraParams p = control->GetCameraParams();
  return PushNumbers(L, {p.focus.x, p.focus.y, p.focus.z, p.offset.x, p.offset.y, p.offset.z, p.farDistance});
}

template <class Control, uint32_t Tag>
int StartRotateCamera(lua_State* L) {
  ScriptArgs args(L);
  Control* control = Self<Control, Tag>(L);
  if (control == nullptr) return 0;
  auto yaw = Finite(args, 2);
  auto pitch = Finite(args, 3);
  if (!yaw || !pitch) return ReturnBoolean(L, false);
  control->SetCameraTurnSpeeds(*yaw, *pitch);
  return ReturnBoolean(L, true);
}

template <class Control, uint32_t Tag>
int StopRotateCamera(lua_State* L) {
  if (Control* control = Self<Control, Tag>(L)) control->SetCameraTurnSpeeds(0.0f, 0.0f);
  return 0;
}

template <class Control, uint32_t Tag>
int ResetCamera(lua_State* L) {
  if (Control* control = Self<Control, Tag>(L)) control->Camera().Reset();
  return 0;
}

// Without both optional numbers: -1 and a cross-fade of 0.5.
struct PrefixAction {
  const char* prefix = nullptr;
  int32_t number = -1;
  float crossFade = 0.5f;
};
inline std::optional<PrefixAction> ReadPrefixAction(const ScriptArgs& args, int i) {
  PrefixAction action;
  action.prefix = args.CString(i);
  if (action.prefix == nullptr) return std::nullopt;
  auto number = args.Int(i + 1);
  auto crossFade = Finite(args, i + 2);
  if (number && crossFade) {
    action.number = *number;
    action.crossFade = *crossFade;
  }
  return action;
}

}  // namespace VL3D::RenderMethods
