#include "client/scene/scene_view.h"

namespace VL3D::Game {

void CRVHomeView::SetCameraMotion(int32_t move, int32_t turn) {
  CVLCamera& camera = scene_.Camera();
  camera.moveFlag = move;
  camera.turnFlag = turn;
}

void CRVHomeView::ZoomCamera(float amount) {
  SetCameraMotion(0, 0);
  scene_.Camera().Zoom(amount);
}

void CRVHomeView::RotateCamera(int32_t turn) {
  // The orbit stops where it is (the yaw turned so far stays), then turns.
  scene_.Camera().turnFlag = turn;
}

bool CRVHomeView::PlayVideo(const std::string& url, bool autoInput) {
  return opener_ && opener_(url, autoInput);
}

void CRVHomeView::PostWebMouse(bool toPlayer, uint32_t message, uint32_t flags, int32_t x, int32_t y) {
  if (poster_) poster_(toPlayer, message, flags, x, y);
}

}  // namespace VL3D::Game
