// Dragging pieces while editing: a left press on a piece moves it over the
// drag plane, a right press turns it about the vertical; the drag ends when
// the button that started it is up. The camera has no mouse meanwhile.
#include "client/scene/rv_scene.h"
#include "client/scene/scene_edit_math.h"

namespace VL3D::Game {

void CRVSceneManager::StartDrag(bool rotate) {
  if (waitingClick_.action != PressAction::kClick) waitingClick_.waiting = false;
  dragActive_ = 1;
  rotateDrag_ = rotate ? 1 : 0;
  if (cameraMouse) cameraMouse(false);
}

// Also drops a press still waiting for its pick: whatever ends a drag ends
// one about to start.
void CRVSceneManager::EndDrag() {
  if (waitingClick_.action != PressAction::kClick) waitingClick_.waiting = false;
  const bool was = dragActive_ != 0;
  dragActive_ = 0;
  rotateDrag_ = 0;
  if (was && cameraMouse) cameraMouse(true);
}

bool CRVSceneManager::EditMouse(const ButtonStates& buttons, int32_t kind, int32_t value, int32_t x,
                                int32_t y) {
  if (!editMode_) return false;
  const bool buttonEvent = kind == kMouseButtonLeft || kind == kMouseButtonRight;
  if (waitingClick_.waiting && waitingClick_.action != PressAction::kClick) {
    FollowWhileWaiting(buttons, kind, value, x, y);
    return true;
  }
  if (!dragActive_) {
    const bool move = kind == kMouseButtonLeft && buttons.left;
    const bool turn = kind == kMouseButtonRight && buttons.right;
    return (move || turn) && PressOnPiece(turn, x, y);  // movements pick
  }
  if (buttonEvent) {
    // A drag ends when the button that started it is up.
    if ((rotateDrag_ && !buttons.right) || (!rotateDrag_ && !buttons.left)) EndDrag();
    return true;
  }
  if (kind == kMouseMoveX)
    DragBy(value, x, y);
  else if (kind == kMouseMoveY)
    DragBy(0, x, y);
  return true;
}

bool CRVSceneManager::RayAt(int32_t x, int32_t y, Vector3& origin, Vector3& direction) {
  if (x < 0 || y < 0 || viewport_.width <= 0 || viewport_.height <= 0) return false;
  Camera().GetPickRay(x, y, viewport_.width, viewport_.height, &origin, &direction);
  return true;
}

// The press takes the piece under the pointer at the press. A pick made
// elsewhere, under another view or before the window came back to the front
// is not that piece: the press picks anew and the drag starts once the next
// pick pass has decided the pick (so does a press that came before the pass
// of a pick just made). Without a pass to come, the current pick is taken.
bool CRVSceneManager::PressOnPiece(bool rotate, int32_t x, int32_t y) {
  Vector3 origin, direction;
  const bool inside = RayAt(x, y, origin, direction);
  if (inside && pickTarget_ && renderHome_) {
    if (!PickIsCurrentFor(x, y, origin, direction)) PickAt(static_cast<float>(x), static_cast<float>(y));
    if (hits_.Count() > 0) {
      const PressAction action = rotate ? PressAction::kTurnDrag : PressAction::kMoveDrag;
      waitingClick_ = {true, x, y, pickPasses_, 0, origin, direction, action, x, y, 0};
      return true;
    }
  }
  if (pick_.kind != kPickHomeObject || pick_.object == nullptr) return false;
  StartDragFrom(rotate, inside ? &origin : nullptr, &direction);
  return true;
}

// A move drag keeps the piece at its offset from where the press's ray met
// the drag plane; without that point, at its height under the pointer.
void CRVSceneManager::StartDragFrom(bool rotate, const Vector3* origin, const Vector3* direction) {
  StartDrag(rotate);
  if (rotate) return;
  const Vector3 position = pick_.object->Position();
  const std::optional<Vector3> hit =
      origin ? PlanePoint(*origin, *direction, kDragPlaneHeight) : std::nullopt;
  dragOffset_ = hit ? *hit - position : Vector3{0.0f, kDragPlaneHeight - position.y, 0.0f};
}

// While the press waits, movements do not pick (the pick stays the one at
// the press); they are kept for the drag. Its button's release drops it, and
// other presses wait for it.
void CRVSceneManager::FollowWhileWaiting(const ButtonStates& buttons, int32_t kind, int32_t value, int32_t x,
                                         int32_t y) {
  WaitingClick& press = waitingClick_;
  const bool rotate = press.action == PressAction::kTurnDrag;
  if (kind == kMouseButtonLeft || kind == kMouseButtonRight) {
    if ((rotate && !buttons.right) || (!rotate && !buttons.left)) press.waiting = false;
    return;
  }
  if (kind != kMouseMoveX && kind != kMouseMoveY) return;
  press.lastX = x, press.lastY = y;
  if (kind == kMouseMoveX) press.turn += value;
}

// Once the pass has decided the pick under the press: a drag on that piece,
// which then catches up with the pointer's movements since the press.
void CRVSceneManager::StartWaitingDrag(const WaitingClick& press) {
  if (pick_.kind != kPickHomeObject || pick_.object == nullptr) return;
  StartDragFrom(press.action == PressAction::kTurnDrag, &press.origin, &press.direction);
  if (press.lastX != press.x || press.lastY != press.y || press.turn != 0)
    DragBy(press.turn, press.lastX, press.lastY);
}

// A turn drag turns by horizontal movement only; a move drag puts the piece
// where the pointer's ray meets the drag plane, less the offset, within the
// edit radius.
void CRVSceneManager::DragBy(int32_t turn, int32_t x, int32_t y) {
  if (pick_.kind != kPickHomeObject || pick_.object == nullptr) return;
  CVLModel& object = *pick_.object;
  if (rotateDrag_) {
    if (turn == 0) return;
    TurnAboutVertical(object, -static_cast<float>(turn) * kTurnPerMouseUnit);
  } else {
    Vector3 origin, direction;
    if (!RayAt(x, y, origin, direction)) return;
    const std::optional<Vector3> hit = PlanePoint(origin, direction, kDragPlaneHeight);
    if (!hit) return;  // a ray along the plane or away from it moves nothing
    object.SetPosition(WithinEditRadius(*hit - dragOffset_));
  }
  object.UpdateTransform();
}

}  // namespace VL3D::Game
