#pragma once
#include "engine/core/life.hpp"
#include "engine/core/math.hpp"

namespace engine {
class NavMeshAgent;
class Object;
}  // namespace engine
class AIEntity;

/// Locomotion request of a state: agent speed, agent turning rate (degrees per second), the mob's forward and side
/// inputs (0.5 walk, 1 run; side positive to the right).
struct MoveRequest {
  float speed = 0;
  float turn = 0;
  float forward = 0;
  float side = 0;
};

/// One behaviour state of a mob brain. It runs once per frame while current and drives the mob by the inputs a
/// player has: locomotion axes, a target lock, queued attacks, casts and specials. The base holds the tracked
/// target and the steps every state shares. All distances are squared.
class AIstate {
 public:
  /// The leash range by default, and the distance within which the leash never runs down (both squared).
  static constexpr float kDefaultLeash = 180;
  /// The exponent that turns an aggro radius into a leash range.
  static constexpr float kLeashPower = 2.28f;

  AIstate(engine::NavMeshAgent* agent, AIEntity& entity);
  virtual ~AIstate() = default;

  engine::Ref<engine::NavMeshAgent> agent;
  AIEntity* aiEntity;
  /// The tracked target; none when none.
  engine::Ref<engine::Object> transform;
  engine::Ref<engine::Object> agentTransform;
  float oneThirdDist = 0;
  float curDistance = 0;
  float maxRangeCharacter = kDefaultLeash;
  bool wantLock = false;
  engine::Vec2 newClampedMagn{0};

  virtual void TrackTransform(engine::Object* target);
  virtual void Activate() {}
  virtual void Execute() {}
  virtual bool ShortDistanceLogic(bool ignoreSee, bool decreases);
  virtual bool CastSpell(int id, bool ignoreSee);

  void DestinationTarget();
  float GetDistanceForTarget() const;
  bool OutFightRange();
  bool CheckDistanceForAttack() const;
  bool EdgeOfFightRange() const { return oneThirdDist < curDistance; }
  bool AiCanHit() const;
  void Movement(MoveRequest delta, bool closes);
  void LookNavigator();
  void MoveNavACertainDirection(float speedDir, float zed, float wet);
  bool CastFromStash(bool checkSight);
  void CastSealed(int index);
  void ReverseLock();

 protected:
  /// `_rangeAgr` to the power 2.28, times the factor.
  float LeashOf(float factor) const;
  /// The combat step shared by most combat states: false when the frame ends here (busy, or the target given up).
  bool CombatStep();
  /// The mob's events are locked.
  bool Busy() const;
  bool InReach() const;
  float Walk() const;
  float Run() const;
  /// Walk sideways round the target on the side `lastSign` names.
  void Circle(bool lastSign);
  /// Walk backwards, facing the target.
  void BackAway();
  /// The close attack: a light attack when the target is ahead and hits are left.
  bool CloseAttack() { return ShortDistanceLogic(false, true); }
  bool AgentOnMesh() const;
  void StopMoving();
  void LockOn();
  void Unlock();
  bool Locked() const;
  float FixedStep() const;
  static bool DrawSign();
  /// The close attack of the states that back off after it: a strike starts `backing`; with none the mob walks
  /// back while backing, else circles on the side `lastSign` names. False when it struck.
  bool StrikeOrBackOff(bool& backing, bool lastSign);
};

/// A state that walks back for 2 s after a strike, then circles its target on a side drawn at the strike; the
/// first side is drawn when the state is made.
class WalkBackState : public AIstate {
 public:
  WalkBackState(engine::NavMeshAgent* agent, AIEntity& entity);
  bool lastSign = false;
  bool movingBack = false;
  float timerWalkBack = 2;

 protected:
  /// After a strike: the walk back starts and the side to circle on is drawn.
  void BeginWalkBack();
  /// One frame of the walk back; false when the mob is not walking back, as after 2 s.
  bool WalkingBack();
  /// The strike of the duel cycle, or the walk back with a cast.
  void DuelStrike();
};
