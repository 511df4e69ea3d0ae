/*
 * Turns each movement hook of the local avatar into one call to the home controller, tagged with
 * the MovementCode value for that move (walk 10, run 11, backward 12, turn left 13, turn right 14,
 * jump 15).
 */
#include "client/scene/player_dispatcher.h"

namespace VL3D::Game {

void CRVPlayerGISDispather::Send(uint32_t code, int32_t start, const Vector3& position,
                                 const Vector3& facing) {
  // Without a controller the movement is dropped; nothing is kept for later.
  if (!controller_) return;
  // Any nonzero start counts as a start, and the vectors go on as plain component triples.
  controller_->SendMovement(code, start != 0, {position.x, position.y, position.z},
                            {facing.x, facing.y, facing.z});
}

void CRVPlayerGISDispather::OnRun(int32_t start, const Vector3& position, const Vector3& facing) {
  Send(11, start, position, facing);
}
void CRVPlayerGISDispather::OnWalk(int32_t start, const Vector3& position, const Vector3& facing) {
  Send(10, start, position, facing);
}
void CRVPlayerGISDispather::OnWalkBackward(int32_t start, const Vector3& position, const Vector3& facing) {
  Send(12, start, position, facing);
}
void CRVPlayerGISDispather::OnJump(int32_t start, const Vector3& position, const Vector3& facing) {
  Send(15, start, position, facing);
}
void CRVPlayerGISDispather::OnTurnLeft(int32_t start, const Vector3& position, const Vector3& facing) {
  Send(13, start, position, facing);
}
void CRVPlayerGISDispather::OnTurnRight(int32_t start, const Vector3& position, const Vector3& facing) {
  Send(14, start, position, facing);
}

}  // namespace VL3D::Game
