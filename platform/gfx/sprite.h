// The sprite batcher with the semantics of Direct3D's sprite: Begin with
// flags, Draw of a texture's source rectangle around a centre at a position
// under the current transform and tinted by a colour, Flush and End. Quads
// wait in runs of one texture (sprite_runs.h) until Flush or End sends them,
// one draw call per run; a quad that shares no pixel with what was drawn
// after an earlier run of its texture joins that run.
//
// Positions are screen pixels (the object-space and billboard modes are not
// offered). Vertices are moved by half a pixel as Direct3D's sprite does, so
// an untransformed texel lands exactly on its pixel. The sprite holds no
// reference to the textures it batches (as with kSpriteDoNotAddRefTexture):
// a texture drawn must live until the batch is sent or dropped.
#pragma once
#include <vector>

#include "platform/gfx/device.h"
#include "platform/gfx/fvf.h"
#include "platform/gfx/matrix.h"
#include "platform/gfx/sprite_runs.h"

namespace platform::gfx {

inline constexpr uint32_t kSpriteDoNotSaveState = 0x1;
inline constexpr uint32_t kSpriteDoNotModifyRenderState = 0x2;
inline constexpr uint32_t kSpriteObjectSpace = 0x4;
inline constexpr uint32_t kSpriteBillboard = 0x8;
inline constexpr uint32_t kSpriteAlphaBlend = 0x10;
inline constexpr uint32_t kSpriteSortTexture = 0x20;
inline constexpr uint32_t kSpriteSortDepthFrontToBack = 0x40;
inline constexpr uint32_t kSpriteSortDepthBackToFront = 0x80;
inline constexpr uint32_t kSpriteDoNotAddRefTexture = 0x100;

struct Vector3 {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
};

// Quads wait in the batch until it is sent, so a texture drawn and then
// destroyed before that would leave the batch pointing at nothing: the
// sprite watches the device's textures and sends its batch first.
class Sprite final : private TextureWatcher {
 public:
  // device must outlive the sprite.
  explicit Sprite(IDevice& device);
  ~Sprite();
  Sprite(const Sprite&) = delete;
  Sprite& operator=(const Sprite&) = delete;

  // kInvalidCall when already begun or for object-space or billboard
  // sprites. Unless told not to, sets the render, stage-0 and sampler-0
  // states for 2D drawing (saving the old ones for End unless told not to).
  HRESULT Begin(uint32_t flags);
  // source null: the whole texture; centre and position null: the origin.
  // kInvalidCall outside Begin/End or without a texture.
  HRESULT Draw(ITexture* texture, const Rect* source, const Vector3* centre, const Vector3* position,
               Color color);
  HRESULT SetTransform(const Matrix& transform);
  HRESULT GetTransform(Matrix& transform) const;
  // Sends what is batched; kInvalidCall outside Begin/End.
  HRESULT Flush();
  // Flushes and restores the saved render states.
  HRESULT End();
  // Drops what is batched (its textures may go with the device).
  void DropBatch();
  HRESULT OnLostDevice();
  HRESULT OnResetDevice();

  bool Begun() const { return begun_; }
  // Draw calls sent to the device (for tests and benchmarks).
  uint64_t Batches() const { return batches_; }

 private:
  void SetSpriteStates();
  void RestoreStates();
  HRESULT SendBatch();
  void OnTextureGoing(const ITexture* texture) override;

  IDevice& device_;
  Matrix transform_;
  SpriteRuns runs_;
  struct SavedState {
    enum Kind : uint8_t { kRender, kStage, kSampler } kind;
    uint32_t type;
    uint32_t value;
  };
  std::vector<SavedState> savedStates_;
  uint32_t flags_ = 0;
  bool begun_ = false;
  uint64_t batches_ = 0;
};

}  // namespace platform::gfx
