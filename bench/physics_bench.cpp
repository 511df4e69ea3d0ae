// A home's physics frame: 50 units running and turning among 500 fixed
// bodies, each frame their movement steps, the world step and their syncs,
// 600 frames a run. The figure is the time of one frame and its ratio to an
// empty world's step measured in the same run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/physics/physics_world.h"
#include "engine/unit/unit.h"

namespace {

using Vec3 = VL3D::Vector3;

// Steps of 1/60 s; 600 frames are ten simulated seconds per run.
constexpr float kFrame = 1.0f / 60.0f;
constexpr int kFrames = 600;
constexpr int kUnits = 50;
constexpr int kFixedBodies = 500;

// A unit that keeps its own position and facing. Character() hands out `physics` only after a
// character has been created in it, and null before that.
class BenchUnit final : public VL3D::CVLUnit {
 public:
  Vec3 Position() const override { return position_; }
  void SetPosition(const Vec3& p) override { position_ = p; }
  Vec3 Facing() const override { return facing_; }
  Vec3 Up() const override { return {0, 1, 0}; }
  void SetDirection(const Vec3& d) override { facing_ = VL3D::Vec3Normalize(d); }
  // Only the angle about the up axis is used: facing is turned about y. With facing (0,0,1) and
  // aboutUp = π/2 the result is (1,0,0), and the length is kept.
  void RotateFrame(float, float, float aboutUp) override {
    const float c = std::cos(aboutUp);
    const float s = std::sin(aboutUp);
    facing_ = {facing_.x * c + facing_.z * s, facing_.y, -facing_.x * s + facing_.z * c};
  }
  void UpdateTransform() override {}
  void ModelUpdate(float, const VL3D::Matrix&, int32_t, int32_t) override {}
  bool ActionEnded() const override { return false; }
  VL3D::UnitCharacter* Character() override { return physics.HasCharacter() ? &physics : nullptr; }

  VL3D::ModelPhysics physics;

 private:
  Vec3 position_;
  Vec3 facing_{0, 0, 1};
};

// The floor and a grid of pillars, all of one model's shapes.
class Scenery final : public VL3D::ModelCollisionSource {
 public:
  // The floor is the first box, 2400 wide and 50 deep under y = 0. Pillars are then added until
  // there are 500 shapes, so there are 499 pillars, each 30 by 30 by 120, on a 23-column grid with
  // 100 between them.
  Scenery() {
    Add({-1200, -50, -1200}, {1200, 0, 1200});
    for (int i = 0; static_cast<int>(shapes_.size()) < kFixedBodies; ++i) {
      const float x = -1100.0f + 100.0f * static_cast<float>(i % 23);
      const float z = -1100.0f + 100.0f * static_cast<float>(i / 23);
      Add({x, 0, z}, {x + 30, 120, z + 30});
    }
  }
  bool IsBuilt() const override { return true; }
  int32_t CollisionShapeCount() const override { return static_cast<int32_t>(shapes_.size()); }
  const VL3D::CollisionShapeRecord& CollisionShape(int32_t index) const override { return shapes_[index]; }
  const VL3D::Matrix* BoneMatrix(int32_t) const override { return &identity_; }

 private:
  void Add(const Vec3& low, const Vec3& high) {
    VL3D::CollisionShapeRecord record;
    record.type = VL3D::kCollisionBox;
    record.point = low;
    record.corner = high;
    shapes_.push_back(record);
  }
  std::vector<VL3D::CollisionShapeRecord> shapes_;
  VL3D::Matrix identity_;
};

// The best of five rounds of 600 steps, each round on a fresh world with the same gravity and
// bounds. The minimum keeps one disturbed round out of the anchor.
double EmptyWorldSecondsPerFrame() {
  double best = 1e30;
  for (int round = 0; round < 5; ++round) {
    VL3D::CVLPhysicsWorld world;
    world.CreateWorld({0, -1600, 0}, {-2000, -2000, -2000}, {2000, 2000, 2000});
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kFrames; ++i) world.Step(kFrame);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    best = std::min(best, took.count() / kFrames);
  }
  return best;
}

void BM_PhysicsCrowdFrame(benchmark::State& state) {
  // The empty-world figure is taken in the same process before the crowd runs, so the ratio
  // compares runs on the same machine state.
  const double anchor = EmptyWorldSecondsPerFrame();
  VL3D::CharacterSettings settings;
  VL3D::InitCharacterSettings(settings);
  const Scenery scenery;
  double total = 0.0;
  int64_t frames = 0;
  for (auto _ : state) {
    // World and unit setup are excluded from the benchmark's own time, and the steady_clock window
    // below covers only the frames.
    state.PauseTiming();
    VL3D::CVLPhysicsWorld world;
    world.CreateWorld({0, -1600, 0}, {-2000, -2000, -2000}, {2000, 2000, 2000});
    VL3D::ModelPhysics ground;
    world.AddModelCollision(ground, scenery, VL3D::kLayerFixedA);
    std::vector<std::unique_ptr<BenchUnit>> units;
    for (int i = 0; i < kUnits; ++i) {
      auto unit = std::make_unique<BenchUnit>();
      // Between the pillars, in a ring.
      const float angle = 6.2831853f * static_cast<float>(i) / kUnits;
      // i = 0 stands at (615, 0, -35), and the 50 units are spaced 2π/50 apart on a ring of radius
      // 650.
      const Vec3 at{std::cos(angle) * 650.0f - 35.0f, 0, std::sin(angle) * 650.0f - 35.0f};
      unit->SetPosition(at);
      world.CreateCharacter(unit->physics, at, unit->Up(), settings);
      unit->RunForward();
      // Odd units also start turning: true for i = 1, 5, 9… and false for i = 3, 7, 11…. Even
      // units run straight.
      if (i % 2) unit->StartTurn(i % 4 == 1);
      units.push_back(std::move(unit));
    }
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    // In each frame the units hand their movement to physics, then the world steps, then each unit
    // reads its result back and updates.
    for (int f = 0; f < kFrames; ++f) {
      for (auto& unit : units) unit->UpdateMovement(kFrame);
      world.Step(kFrame);
      for (auto& unit : units) {
        unit->SyncFromPhysics(kFrame);
        unit->Update(kFrame, VL3D::Matrix{}, 1, 1);
      }
    }
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    total += took.count();
    frames += kFrames;
    state.PauseTiming();
    // Units are freed with timing paused; the world and ground go at the end of the iteration's
    // scope, outside the manual clock.
    units.clear();
    state.ResumeTiming();
  }
  const double perFrame = total / static_cast<double>(frames);
  state.counters["us_per_frame"] = perFrame * 1e6;
  state.counters["empty_step_us"] = anchor * 1e6;
  // Frame time over one empty step, e.g. 2 ms against 0.05 ms gives 40.
  state.counters["x_empty_step"] = perFrame / anchor;
}
// Three iterations, so each figure averages 1800 frames.
BENCHMARK(BM_PhysicsCrowdFrame)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
