/*
 * Builds one home piece from a goods item. SetUp reads the goods' two texts through the script
 * bridge and loads the model with LoadModelByPath. It hands that call's single reference to
 * BindResource. It then applies the stored orientation through DecorationRotation and starts an
 * idle action.
 */
#include "client/bridge/home_object.h"

#include <cmath>

#include "engine/math/matrix.h"
#include "engine/resource/res_manager.h"
#include "engine/resource/resource_key.h"

namespace VL3D::Game {

Qmx::CVLQmxModel* LoadModelByPath(CVLResManager* manager, const char* path, bool useProgramFolder) {
  if (manager == nullptr) return nullptr;
  if (path == nullptr) return nullptr;
  // The program folder is put in front only when asked and when the path is not one that is kept
  // as given. The choice reaches ResolveResourcePath as 1 or 0.
  const bool prefix = useProgramFolder && !IsModelPathUsedAsGiven(path);
  const std::string resolved = ResolveResourcePath(manager, path, prefix ? 1 : 0);
  if (resolved.empty()) return nullptr;
  CVLResourceBase* loaded = nullptr;
  manager->LoadModel(&loaded, ResourceKey(resolved).c_str(), resolved.c_str(), true);
  // A resource of any other kind is released here, because the reference the load returned would
  // otherwise never reach an owner; the caller gets null.
  auto* model = dynamic_cast<Qmx::CVLQmxModel*>(loaded);
  if (model == nullptr && loaded != nullptr) loaded->Release();
  return model;
}

Quaternion DecorationRotation(const Quaternion& q) {
  const float length = std::sqrt(QuaternionDot(q, q));
  // A length that is NaN, infinite or below 1e-6 would make normalising divide by almost nothing,
  // so the default quaternion is returned, and SetUp reads that as no turn.
  if (!std::isfinite(length) || length < 1e-6f) return {};
  return QuaternionNormalize(q);
}

int32_t CRVHomeObject::SetUp(CRVScriptBridge& bridge, CVLResManager* manager, uint32_t goodsId,
                             const HomeObjectRecord& record, const Vector3* position) {
  const std::optional<std::string> property = bridge.GetGoodsInfo(goodsId, "data1");
  const std::optional<std::string> modelPath = bridge.GetGoodsInfo(goodsId, "data2");
  // Both texts must exist before any member changes, so a goods item that lacks either leaves the
  // object untouched.
  if (!property || !modelPath) return 0;
  goodsId_ = goodsId;
  value_ = record.value;
  index_ = record.index;
  // A longer name is cut: a 40-character name keeps its first 31.
  property_ = property->substr(0, kHomeObjectPropertyMax);
  BindResource(LoadModelByPath(manager, modelPath->c_str(), true));
  LoadAllLayouts();
  if (position != nullptr) SetPosition(*position);
  const Quaternion rotation = DecorationRotation(record.orientation);
  // The turn is applied to both the up vector and the facing; it is skipped when
  // DecorationRotation gave the default.
  if (!(rotation == Quaternion{})) {
    const Matrix turn = MatrixRotationQuaternion(rotation);
    CVLModel::SetUp(Vec3Normalize(Vec3TransformNormal(Up(), turn)));
    SetDirection(Vec3TransformNormal(Facing(), turn));
  }
  UpdateTransform();
  // An action named "none" is preferred; otherwise the action at index 1 plays.
  if (CountActionsWithPrefix("none") > 0)
    PlayActionByName("none", 1, 0);
  else
    PlayActionByIndex(1, 0, 0);
  return 1;
}

}  // namespace VL3D::Game
