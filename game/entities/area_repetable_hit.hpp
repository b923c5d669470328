#pragma once
#include <string>
#include <vector>

#include "game/entities/collision_effect.hpp"

/// A repeating area bound to the caster's head: after a start delay it reopens its trigger at a fixed cadence for a
/// limited ping time, so each enemy inside is hit once per cycle. It can keep a ground decal on the surface below.
class AreaRepetableHit : public CollisionEffect {
 public:
  static constexpr float kStartDelay = 1, kPingTime = 4, kRepeatTick = 0.3f;

  bool collEnabled = false;
  /// Seconds before the first ping, seconds of pinging, seconds the trigger stays open in each cycle.
  float startDELAY = kStartDelay;
  float pingTime = kPingTime;
  float RepeatTick = kRepeatTick;
  bool WantPlaceOnGround = false;
  /// The far end of the ground line, its layer mask, the decal and its particles.
  engine::Ref<engine::Object> pointEnd;
  std::int32_t lm = -1;
  engine::Ref<engine::Object> groundTR;
  engine::Ref<engine::ParticleSystem> PsTR;
  engine::Quat worldQuat{1, 0, 0, 0};

  // State.
  float startdelay = 0;
  float pingtime = 0;
  /// Seconds since the trigger was last opened.
  float lifesec = 0;
  bool Played = false;
  bool Stopped = false;
  std::vector<std::string> cashedGuids;

  /// Switches the trigger; each opening starts a fresh set of hits.
  void EnableCollider(bool enabled);
  void SetTeam(int team) { FriendlyTeam = team; }
  void Unparent();
  virtual void Freezee();
  void ReadyToPool() { Freezee(); }

  void Disable() override;
  void Enable() override;
  void FixedMove() override;

  void Fields(engine::FieldVisitor& v) override;
  void OnTriggerEnter(engine::Collider& col) override;

 private:
  void StopPinging();
  void PlaceOnGround();
};
