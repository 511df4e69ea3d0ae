// What the home controller asks of the home scene and of the logic object's
// scene operations (edit mode, the script bridge). The logic object
// implements it over its scene manager; tests use a recording stand-in.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "client/home/home_avatar.h"
#include "client/home/home_types.h"

namespace VL3D::Game {

class IHomeScene {
 public:
  virtual ~IHomeScene() = default;

  virtual std::unique_ptr<IHomeAvatar> CreateAvatar() = 0;
  // Leaving every home: home objects, named objects, the avatar list and the
  // sky box go.
  virtual void ClearHome() = 0;
  virtual void SetSceneReady(bool ready) = 0;
  virtual void SetReloadFlag(bool reload) = 0;
  // Builds the home from its decoration bytes.
  virtual void BuildHome(const uint8_t* decoration, uint32_t size) = 0;

  virtual void AddAvatar(IHomeAvatar& avatar) = 0;
  virtual void RemoveAvatar(IHomeAvatar& avatar) = 0;
  virtual void ClearAvatars() = 0;
  virtual bool ContainsAvatar(const IHomeAvatar& avatar) const = 0;
  // Gives the mouse back to the scene camera, clears its drag state and has
  // it follow the avatar.
  virtual void FollowWithCamera(IHomeAvatar& avatar) = 0;
  // The camera turns to face the way the followed avatar faces and keeps
  // doing so (the user steers with the keyboard).
  virtual void AlignCameraWithAvatar() = 0;
  // A clicked floor point: the scene shows its click effect there.
  virtual void ShowClickEffect(const Float3& point) = 0;
  // The camera stops turning with the followed avatar (it walks to a
  // clicked point, not where the user steers).
  virtual void StopCameraFollowFacing() = 0;
  // The home's start point and facing for avatars.
  virtual void ComputeStartPoint(Float3& position, Float3& facing) = 0;
  // Where an avatar taken through a teleporter of the goods appears (any
  // other goods, or none, takes the default portal's); false when the home
  // has no teleporter.
  virtual bool PortalPoint(uint32_t goodsId, Float3& position, Float3& facing) = 0;
  // Seconds since the frame loop started.
  virtual float GameClock() const = 0;

  // The logic object's edit-mode switch and its leave-edit-mode operation.
  virtual void SetEditMode(bool on) = 0;
  virtual void LeaveEditMode() = 0;

  // The scene scripts' "ExplainString"; false when it fails.
  virtual bool ExplainString(const std::string& text, std::string& explained) = 0;
};

}  // namespace VL3D::Game
