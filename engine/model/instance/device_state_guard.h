// The device a model draws through: it passes every call on and keeps each
// render state, stage state, sampler state, texture, the stream, the
// indices and each view, projection or texture transform as the device
// held it before the draw first set it, and puts those back when the guard
// goes. What is kept is exactly what was set, so a new state in the drawing
// code is kept without a list to update, and the device is read only once
// for each of the few states a draw touches. The world matrices of the
// blending palette and the vertex format are every draw's own and are
// passed on as they come.
#pragma once
#include <array>
#include <bit>
#include <cstdint>

#include "platform/gfx/device.h"
#include "platform/gfx/fixed_function.h"
#include "platform/gfx/render_states.h"
#include "platform/gfx/stage_states.h"

namespace VL3D {

class DeviceStateGuard final : public platform::gfx::IDrawDevice {
 public:
  explicit DeviceStateGuard(platform::gfx::IDevice& device) : device_(device) {}
  ~DeviceStateGuard() override;
  DeviceStateGuard(const DeviceStateGuard&) = delete;
  DeviceStateGuard& operator=(const DeviceStateGuard&) = delete;

  // A state the device cannot read back (one outside its tables, a stream
  // other than 0, a transform that is none of the above) is refused with
  // kInvalidCall and not passed on: nothing changes that cannot be undone.
  HRESULT SetRenderState(uint32_t state, uint32_t value) override;
  HRESULT GetRenderState(uint32_t state, uint32_t& value) override;
  HRESULT SetTexture(uint32_t stage, platform::gfx::ITexture* texture) override;
  HRESULT SetFVF(uint32_t fvf) override { return device_.SetFVF(fvf); }
  HRESULT SetStreamSource(uint32_t stream, platform::gfx::IVertexBuffer* buffer, uint32_t offset,
                          uint32_t stride) override;
  HRESULT SetIndices(platform::gfx::IIndexBuffer* buffer) override;
  HRESULT SetTextureStageState(uint32_t stage, uint32_t type, uint32_t value) override;
  HRESULT SetSamplerState(uint32_t sampler, uint32_t type, uint32_t value) override;
  HRESULT SetTransform(uint32_t state, const platform::gfx::Matrix& matrix) override;
  HRESULT DrawIndexedPrimitive(uint32_t primitiveType, int32_t baseVertexIndex, uint32_t minVertexIndex,
                               uint32_t numVertices, uint32_t startIndex, uint32_t primitiveCount) override;

  // How many states, bindings and transforms are kept so far.
  uint32_t KeptCount() const;

 private:
  // Per index, the value before the first set and the value last set
  // through the guard; walked in index order. Only the draw uses the device
  // while the guard lives, so what it last set is what the device holds.
  template <uint32_t N, class T>
  class Kept {
   public:
    bool Has(uint32_t i) const { return (bits_[i / 64] >> (i % 64)) & 1u; }
    void Keep(uint32_t i, const T& before) {
      bits_[i / 64] |= uint64_t{1} << (i % 64);
      before_[i] = now_[i] = before;
    }
    void SetNow(uint32_t i, const T& value) { now_[i] = value; }
    // restore(index, before) for each index the draw left changed.
    template <class Restore>
    void ForEachChanged(Restore restore) const {
      for (uint32_t w = 0; w < bits_.size(); ++w) {
        for (uint64_t word = bits_[w]; word != 0; word &= word - 1) {
          const uint32_t i = w * 64 + uint32_t(std::countr_zero(word));
          if (!(now_[i] == before_[i])) restore(i, before_[i]);
        }
      }
    }
    uint32_t Count() const {
      uint32_t n = 0;
      for (uint64_t word : bits_) n += uint32_t(std::popcount(word));
      return n;
    }

   private:
    std::array<uint64_t, (N + 63) / 64> bits_{};
    std::array<T, N> before_;
    std::array<T, N> now_;
  };

  static constexpr uint32_t kStageTypes = platform::gfx::StageStateTable::kTypes;
  static constexpr uint32_t kSamplerTypes = platform::gfx::StageStateTable::kSamplerTypes;
  // View, projection, then the texture transforms.
  static constexpr uint32_t kKeptTransforms = 2 + platform::gfx::kTextureTransforms;

  void Restore();

  platform::gfx::IDevice& device_;
  Kept<platform::gfx::RenderStateTable::kCount, uint32_t> renderStates_;
  Kept<platform::gfx::kStateStages * kStageTypes, uint32_t> stageStates_;
  Kept<platform::gfx::kStateStages * kSamplerTypes, uint32_t> samplerStates_;
  Kept<platform::gfx::IDevice::kTextureStages, platform::gfx::ITexture*> textures_;
  Kept<kKeptTransforms, platform::gfx::Matrix> transforms_;
  struct Stream {
    platform::gfx::IVertexBuffer* buffer = nullptr;
    uint32_t offset = 0;
    uint32_t stride = 0;
    bool operator==(const Stream&) const = default;
  };
  Kept<1, Stream> stream_;
  Kept<1, platform::gfx::IIndexBuffer*> indices_;
};

}  // namespace VL3D
