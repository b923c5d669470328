#pragma once
#include <string>
#include <vector>

#include "engine/core/action.hpp"
#include "engine/core/curve.hpp"
#include "game/entities/collision_effect.hpp"

namespace engine {
class Animation;
}
class EntityWrapper;

/// A synced projectile: an arrow, a spell missile, or a beam whose far end a ray places. On the master it flies,
/// detects hits through its triggers, reports them to the callbacks the caster attached and sends its events to the
/// other clients; their copies fly the same path and follow those events, detecting nothing themselves.
class NukeBehaviour : public CollisionEffect {
 public:
  /// Seconds between repeated hits after the first one, and how long they go on.
  static constexpr float kRepeatTime = 0.5f;
  static constexpr float kLifeTimeAfterCollised = 5;

  bool hasChilds = false;
  /// Child objects carrying further triggers that forward their entries here.
  std::vector<engine::Ref<engine::Object>> childColls;
  /// The upward offset factor over the flight's share of `lifeTime`.
  engine::Curve flyingCurve;
  /// Units per second.
  float snaryadSpeed = 15;
  /// Homing turn rate.
  float speedDovodka = 1;
  /// Where the homing direction is measured from.
  engine::Ref<engine::Object> masterFocus;
  /// Piercing: flies on through characters, hitting each once.
  bool skvoznoy = false;
  /// After its hit the projectile keeps hitting at `castPoint`.
  bool reactAfterCollised = false;
  engine::Ref<engine::Object> castPoint;
  float repeatTime = kRepeatTime;
  float lifeTimeAfterCollised = kLifeTimeAfterCollised;
  /// Back to the pool at once on a hit.
  bool forcePool = false;
  /// The particles play on after a hit.
  bool requirePlayFull = false;
  /// Sticks into the character hit.
  bool WantParenting = false;
  bool requireWorldRotationZero = false;
  bool requireOnlyYRotation = false;
  /// Stays still after `Enable` until it is shot (an arrow held in the hand).
  bool NukeStoppedAfterEnable = false;
  engine::Ref<engine::ParticleSystem> collised;
  bool customAnimation = false;
  engine::Ref<engine::Animation> c_an;
  // Beam mode: the far end is placed by a ray when enabled.
  bool RaycastPointForB = false;
  engine::Ref<engine::Object> PointA;
  engine::Ref<engine::Object> PointB;
  float maxRange = 50;
  std::int32_t physMask = -1;
  engine::Vec3 affectRaycast{0};
  engine::Vec3 defaulBLocalpostion{0};

  // State.
  float flyingTime = 0;
  float lifesec = 0;
  float currentLTAfterCollised = 0;
  float currentRepeatTime = 0;
  /// The flight ended with a hit.
  bool stopped = false;
  /// The post-hit phase runs.
  bool wantToDisableFull = false;
  /// Held in the hand.
  bool stopppped = false;
  bool targetFocus = false;
  engine::Ref<engine::Object> targetTransfrom;
  std::vector<std::string> cashedGuids;

  // The release code's verbs; `_master` acts only on the master, `_all` on every side.
  void SetLocalFromInfo_all();
  void Unparent_all();
  void EnableCollider_master(bool enabled);
  void FocusTarget_all(const std::string& targetGuid);
  void SetTeam_master(int team) { FriendlyTeam = team; }
  void QuickLookOnTarget_all(const engine::Vec3& forward);
  void ReadyToPool_all() { Freezee_all(); }
  virtual void Freezee_all();
  /// The point lies in front of the projectile.
  bool CheckVisiblePoint_all(const engine::Vec3& point) const;
  void SetLocalPosition_all(const engine::Vec3& pos);
  /// A collider entered the projectile's trigger or one of its children's.
  void TriggerEntered(engine::Collider& col);

  void Disable() override;
  void Enable() override;
  void FixedMove() override;
  void CustomBind_Recieved(const engine::Vec3& pos, bool worldPos) override;
  void Final_Recieved(const engine::Vec3& pos, const std::string& guid) override;
  void Disable_Recieved() override { Disable(); }

  void Fields(engine::FieldVisitor& v) override;
  void OnTriggerEnter(engine::Collider& col) override { TriggerEntered(col); }

 private:
  void PlaceBeamEnd();
  void MasterStep();
  void Flight();
  void HitGUID_master(const std::string& guid, const engine::Vec3& point);
  void Final_Send(const engine::Vec3& pos, const std::string& guid);
  void StickInto(const std::string& guid);
};

/// Sits on a projectile's child object and passes the entries of its trigger to the projectile.
class CallbackTriggerChild : public engine::Component {
 public:
  engine::Ref<NukeBehaviour> nb;

  void Fields(engine::FieldVisitor& v) override;
  void OnTriggerEnter(engine::Collider& col) override;
};
