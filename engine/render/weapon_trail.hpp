#pragma once
#include <memory>
#include <vector>

#include "engine/core/curve.hpp"
#include "engine/core/life.hpp"
#include "engine/render/renderer.hpp"

namespace engine {

class Mesh;
class Object;

/// A ribbon drawn behind a moving blade, between a start point (the hilt end) and an end point (the tip). It does
/// not advance by itself: its owner calls `Advance` with the time step (the physics step, for a weapon), which
/// samples the two points and ages the older samples. While active, a new sample is taken each advance; after the
/// active time runs out (or `Deactivate`) no more are taken and the ribbon fades away over `sampleLifetime`.
class WeaponTrail : public Renderer {
 public:
  /// The two edges of the ribbon (authored references); the trail's own object for a missing one.
  Ref<Object> startPoint;
  Ref<Object> endPoint;
  /// Seconds a sample stays in the ribbon.
  float sampleLifetime = 0.12f;
  /// Colour along the ribbon's age: 0 newest, 1 oldest (white to clear when it has no keys).
  Gradient color;
  /// Samples kept at most.
  int maxSamples = 32;

  void Fields(FieldVisitor& v) override;
  void OnCreate() override;
  void OnDisable() override;

  /// Prepares the trail: no samples, inactive.
  void Init();
  /// Shows the trail for `seconds` from now (measured by `Advance`); a later call replaces the time left.
  void Activate(float seconds);
  void Deactivate();
  /// Removes every sample at once.
  void Clear();
  /// Ages the samples by `seconds`, drops the expired, takes a new one while active, and counts the active time.
  void Advance(float seconds);

  bool IsActive() const { return activeLeft_ > 0; }
  float ActiveTimeLeft() const { return activeLeft_; }
  int SampleCount() const { return static_cast<int>(samples_.size()); }
  /// The start and end points' world positions now.
  Vec3 CurrentStart() const;
  Vec3 CurrentEnd() const;

  Bounds WorldBounds() const override;
  void Submit(DrawList& list, const Mat4& world) override;

 private:
  struct Sample {
    Vec3 start;
    Vec3 end;
    float age;
  };
  std::vector<Sample> samples_;  // newest first; at most a few dozen
  float activeLeft_ = 0;
  std::shared_ptr<Mesh> ribbon_;
};

}  // namespace engine
