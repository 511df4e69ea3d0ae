// Layouts of a model instance: which texture each layer of the resource is
// drawn with. Records of opaque and alpha-tested layers (filter modes 0 and
// 1) go to the first list, blended ones to the second.
#include <algorithm>
#include <cstring>

#include "engine/core/string_compare.h"
#include "engine/model/instance/model.h"
#include "engine/resource/res_manager.h"
#include "engine/resource/resource_key.h"

namespace VL3D {

namespace {

// Each record owns one reference to each of its textures, and both are released before the record
// is freed.
void ReleaseRecord(LayoutRecord* record) {
  if (record->texture != nullptr) record->texture->Release();
  if (record->secondTexture != nullptr) record->secondTexture->Release();
  delete record;
}

}  // namespace

std::string ResolveResourcePath(CVLResManager* manager, const char* path, int32_t prefix) {
  // Paths shorter than two characters give an empty string, which every caller here treats as
  // nothing to load.
  if (path == nullptr || std::strlen(path) < 2) return {};
  std::string resolved = path;
  // The program folder goes in front only when prefix is nonzero, the path is not one taken as
  // given, and there is a host.
  if (!IsTexturePathUsedAsGiven(path) && prefix && manager != nullptr && manager->Host() != nullptr)
    resolved = manager->Host()->ProgramFolder() + resolved;
  // Cut so the name fits a resource name together with its terminator.
  if (resolved.size() >= kResourceNameSize) resolved.resize(kResourceNameSize - 1);
  return resolved;
}

CVLResourceBase* ResolveAndLoadTexture(CVLResManager* manager, const char* path, bool async, int32_t prefix,
                                       int32_t mipLevels) {
  const std::string resolved = ResolveResourcePath(manager, path, prefix);
  if (resolved.empty() || manager == nullptr) return nullptr;
  CVLResourceBase* texture = nullptr;
  // The reference LoadTexture hands out becomes the caller's, and it is null when nothing loaded.
  manager->LoadTexture(&texture, ResourceKey(resolved).c_str(), resolved.c_str(), async, mipLevels);
  return texture;
}

void CVLModel::MakeSlots() {
  slots_.clear();
  const Qmx::ModelData& records = resource_->Records();
  const std::vector<Qmx::GeosetRange>& ranges = resource_->Geometry().geosets;
  // A geoset gets no slot if it has a geometry problem, has no triangles, points to a material out
  // of range, or uses a material without layers.
  for (size_t g = 0; g < records.geosets.size() && g < ranges.size(); ++g) {
    if (ranges[g].problem != Qmx::GeosetProblem::kNone || ranges[g].triangleCount == 0) continue;
    const uint32_t materialId = records.geosets[g].materialId;
    if (materialId >= records.materials.size() || records.materials[materialId].layers.empty()) continue;
    const std::vector<Qmx::Layer>& layers = records.materials[materialId].layers;
    // The first layer carries the second as its reflection; every later
    // layer is a slot of its own, drawn after them in layer order.
    slots_.push_back(MakeSlot(records, g, layers[0], layers.size() > 1 ? &layers[1] : nullptr));
    // For example, four layers give three slots: layer 0 with layer 1 as its reflection, then
    // layer 2, then layer 3. A single layer gives one slot with no reflection.
    for (size_t l = 2; l < layers.size(); ++l) slots_.push_back(MakeSlot(records, g, layers[l], nullptr));
  }
}

LayoutSlot CVLModel::MakeSlot(const Qmx::ModelData& records, size_t geoset, const Qmx::Layer& layer,
                              const Qmx::Layer* second) {
  LayoutSlot slot;
  slot.geoset = static_cast<int32_t>(geoset);
  slot.layer = &layer;
  slot.secondLayer = second;
  slot.filterMode = layer.filterMode;
  // A texture id out of range leaves the slot's texture and layoutId as LayoutSlot starts them.
  if (layer.textureId < records.textures.size()) {
    slot.texture = static_cast<int32_t>(layer.textureId);
    slot.layoutId = static_cast<int32_t>(records.textures[layer.textureId].replaceableId);
  }
  if (second != nullptr && second->textureId < records.textures.size())
    slot.secondTexture = static_cast<int32_t>(second->textureId);
  return slot;
}

void CVLModel::ReleaseResourceTextures() {
  for (CVLResourceBase* texture : resourceTextures_) {
    if (texture != nullptr) texture->Release();
  }
  resourceTextures_.clear();
}

// Hands the caller a new reference. An id outside the loaded list, such as -1, gives null.
CVLResourceBase* CVLModel::DefaultTexture(int32_t textureId) {
  if (textureId < 0 || size_t(textureId) >= resourceTextures_.size()) return nullptr;
  CVLResourceBase* texture = resourceTextures_[size_t(textureId)];
  if (texture != nullptr) texture->AddRef();
  return texture;
}

// The record takes over the caller's reference in texture, and gets its own reference to the
// slot's second texture.
LayoutRecord* CVLModel::NewRecord(const LayoutSlot& slot, CVLResourceBase* texture) {
  auto* record = new LayoutRecord;
  record->geoset = slot.geoset;
  record->layer = slot.layer;
  record->secondLayer = slot.secondLayer;
  record->filterMode = slot.filterMode;
  record->flags = slot.layer != nullptr ? slot.layer->shadingFlags : 0;
  record->alpha = slot.alpha;
  record->layoutId = slot.layoutId;
  record->texture = texture;
  record->secondTexture = DefaultTexture(slot.secondTexture);
  return record;
}

void CVLModel::AddRecord(LayoutRecord* record) {
  (record->filterMode <= 1 ? firstList_ : secondList_).push_back(record);
}

void CVLModel::LoadAllLayouts() {
  if (!ready_) {
    loadAllPending_ = 1;
    return;
  }
  // ClearLayouts also drops any queued layout requests and every attached child.
  ClearLayouts();
  ReleaseResourceTextures();
  const size_t textures = resource_->Records().textures.size();
  resourceTextures_.assign(textures, nullptr);
  // There is one entry per texture record, filled by the resource. Each slot's record then takes
  // its own reference through DefaultTexture.
  for (size_t i = 0; i < textures; ++i)
    resource_->LoadLayerTexture(static_cast<uint32_t>(i), &resourceTextures_[i]);
  for (const LayoutSlot& slot : slots_) AddRecord(NewRecord(slot, DefaultTexture(slot.texture)));
}

void CVLModel::QueueLayoutOp(int32_t kind, int32_t layoutId, const char* path, int32_t prefix) {
  queued_.push_back({kind, layoutId, path != nullptr ? path : "", prefix});
}

void CVLModel::AddLayout(const char* path, int32_t layoutId, int32_t prefix) {
  if (!ready_) return QueueLayoutOp(kLayoutAdd, layoutId, path, prefix);
  // Records are added beside the existing ones, one more for every slot with this layout id. A
  // null path uses the slot's own texture. Otherwise each record loads the path asynchronously,
  // each load giving a separate reference.
  for (const LayoutSlot& slot : slots_) {
    if (slot.layoutId != layoutId) continue;
    CVLResourceBase* texture = path != nullptr ? ResolveAndLoadTexture(Manager(), path, true, prefix, -1)
                                               : DefaultTexture(slot.texture);
    AddRecord(NewRecord(slot, texture));
  }
}

void CVLModel::ChangeLayout(const char* path, int32_t layoutId, int32_t prefix) {
  if (!ready_) return QueueLayoutOp(kLayoutChange, layoutId, path, prefix);
  // Both lists are searched, because records of one layout id can sit in either.
  for (std::vector<LayoutRecord*>* list : {&firstList_, &secondList_}) {
    for (LayoutRecord* record : *list) {
      if (record->layoutId != layoutId) continue;
      CVLResourceBase* texture = nullptr;
      if (path != nullptr) {
        texture = ResolveAndLoadTexture(Manager(), path, true, prefix, -1);
      } else {
        // The record's own slot: a geoset with more than two layers has one
        // slot per extra layer.
        for (const LayoutSlot& slot : slots_) {
          if (slot.geoset != record->geoset || slot.layer != record->layer) continue;
          texture = DefaultTexture(slot.texture);
          break;
        }
      }
      // The old reference is released only after the new texture is held.
      if (record->texture != nullptr) record->texture->Release();
      record->texture = texture;
    }
  }
}

void CVLModel::RemoveLayout(int32_t layoutId) {
  if (!ready_) return QueueLayoutOp(kLayoutRemove, layoutId, nullptr, 0);
  for (std::vector<LayoutRecord*>* list : {&firstList_, &secondList_}) {
    // The records kept stay in their drawing order, and the removed ones are freed.
    auto keep = std::stable_partition(list->begin(), list->end(),
                                      [&](const LayoutRecord* r) { return r->layoutId != layoutId; });
    for (auto it = keep; it != list->end(); ++it) ReleaseRecord(*it);
    list->erase(keep, list->end());
  }
}

void CVLModel::ClearLayouts() {
  // Requests still waiting for the resource were made for the layouts this
  // clears: replayed after it, they would put back what was cleared (a
  // decoration applied twice while the model loads drew its body twice).
  queued_.clear();
  loadAllPending_ = 0;
  for (std::vector<LayoutRecord*>* list : {&firstList_, &secondList_}) {
    for (LayoutRecord* record : *list) ReleaseRecord(record);
    list->clear();
    // Also frees the lists' storage, not only their contents.
    list->shrink_to_fit();
  }
  // Attached children do not survive a clear of the layouts.
  for (std::unique_ptr<CVLModel>& child : children_) child.reset();
}

}  // namespace VL3D
