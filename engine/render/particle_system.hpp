#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/curve.hpp"
#include "engine/core/math.hpp"
#include "engine/render/renderer.hpp"

namespace engine {

/// A small particle system: particles are emitted from a shape, fly with a speed and gravity, and change colour and
/// size over their life; drawn as camera-facing quads with a "Particle" material (additive when none is given).
/// It advances once a frame by the frame time. Its own random draws do not touch the game's random source.
class Mesh;

class ParticleSystem : public Renderer {
 public:
  struct Burst {
    /// Seconds into the cycle.
    float time = 0;
    int count = 10;
    void Fields(FieldVisitor& v);
  };
  enum class Shape { Point, Sphere, Cone };

  /// Seconds of one cycle.
  float duration = 1;
  bool looping = true;
  /// Starts playing when enabled.
  bool playOnAwake = true;
  /// Seconds a particle lives, drawn between the two.
  float lifetimeMin = 1, lifetimeMax = 1;
  /// Metres a second at emission, between the two.
  float speedMin = 1, speedMax = 2;
  /// Metres across at emission, between the two.
  float sizeMin = 0.2f, sizeMax = 0.3f;
  Color startColor = Color::White();
  /// Multiplies the start colour over the particle's life 0..1 (white when it has no keys).
  Gradient colorOverLifetime;
  /// Multiplies the start size over life 0..1 (1 when empty).
  Curve sizeOverLifetime;
  /// Metres a second squared, downward; negative rises.
  float gravity = 0;
  /// Particles a second while playing.
  float rate = 10;
  std::vector<Burst> bursts;
  Shape shape = Shape::Cone;
  /// Metres (sphere and cone).
  float radius = 0.1f;
  /// Half angle of the cone, degrees, around the object's +z.
  float coneAngle = 25;
  /// Live particles at most.
  int maxParticles = 200;
  /// Particles stay where they were emitted when the object moves (true), or move with it.
  bool worldSpace = true;

  void Fields(FieldVisitor& v) override;
  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  /// Starts (or restarts after a stop) the cycle; with `withChildren` the systems below start too.
  void Play(bool withChildren = true);
  /// Stops emitting; live particles finish their lives unless `clear`.
  void Stop(bool withChildren = true, bool clear = false);
  /// Stops emitting; the live ones finish (as `Stop` without clearing).
  void StopEmitting(bool withChildren = true) { Stop(withChildren, false); }
  void Pause(bool withChildren = true);
  void Clear(bool withChildren = true);
  /// Emits this many at once, playing or not.
  void Emit(int count);
  /// Emitting (or paused while emitting).
  bool IsPlaying() const { return playing_; }
  bool IsEmitting() const { return playing_ && !paused_ && !stoppedEmitting_; }
  /// Playing or having live particles (with children).
  bool IsAlive(bool withChildren = true) const;
  int ParticleCount() const { return static_cast<int>(particles_.size()); }
  /// Seconds into the current cycle.
  float PlaybackTime() const { return cycleTime_; }

  /// Advances by `seconds` (the frame's hook calls it; tests may too).
  void Simulate(float seconds);

  Bounds WorldBounds() const override;
  void Submit(DrawList& list, const Mat4& world) override;

  struct Particle {
    Vec3 position;
    Vec3 velocity;
    float age = 0;
    float lifetime = 1;
    float size = 0.2f;
    Color color;
  };
  const std::vector<Particle>& Particles() const { return particles_; }
  /// Every enabled system on an active object.
  static const std::vector<ParticleSystem*>& Systems();

 private:
  void EmitOne();
  float Draw(float low, float high);
  Vec3 ToWorld(const Vec3& p) const;

  std::vector<Particle> particles_;
  std::shared_ptr<Mesh> quads_;
  bool playing_ = false;
  bool paused_ = false;
  bool stoppedEmitting_ = false;
  float cycleTime_ = 0;
  float emitDebt_ = 0;
  std::size_t nextBurst_ = 0;
  std::uint64_t rng_ = 0;
};

}  // namespace engine
