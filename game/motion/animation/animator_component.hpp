#pragma once
#include <cstdint>

#include "engine/animation/animator.hpp"
#include "engine/core/life.hpp"
#include "engine/core/math.hpp"
#include "engine/tween/tween.hpp"

/// The per-character driver of the body's animator. The combat and movement code calls one operation per event and
/// the driver turns it into animator parameters with a fixed protocol (which triggers are reset, which fired, which
/// bool, int or float set); it also damps the locomotion values, runs the turn-in-place, fades the upper-body layers
/// with tweens and reports the attack window through the "ONFIRE" state tag.
///
/// Layers: 0 base (movement and actions), 1 hands, 2 left arm (raised shield), 3 cast forward, 4 bow.
class AnimatorComponent : public engine::Referable {
 public:
  static constexpr int kHandsLayer = 1;
  static constexpr int kLeftArmLayer = 2;
  static constexpr int kCastLayer = 3;
  static constexpr int kBowLayer = 4;
  /// Seconds of the locomotion damping after an input change.
  static constexpr float kDampTime = 0.35f;
  /// A lowered layer's weight; zero would let the animator skip the layer.
  static constexpr float kLoweredWeight = 0.001f;

  explicit AnimatorComponent(engine::Animator* animator);

  /// The id under which the hands-layer tweens of an animator run, shared with the arms behaviours.
  static std::int64_t TweenId(const engine::Animator& animator);

  engine::Ref<engine::Animator> animator;
  float bowLayer = 0;
  engine::Tween bowLayerTween;
  float castSpellLayer = 0;
  engine::Tween castSpellLayerTween;
  engine::Tween LeftArmTween;
  engine::Vec2 _fullTilt{0};
  float _moveMagnitude = 0;
  float _ltmoveMagnitude = 0;
  float horAbs = 0;
  float verAbs = 0;
  float rotateTimeWhenRun = 0.65f;
  float curRotateTime = 0;
  engine::Tween rootMotionBlockTween;
  /// True while a turn-in-place runs; the player mover then leaves the character to the animation.
  bool BlockByRootMotion = false;
  bool breakableRM = false;
  /// The running turn switched the animator's root motion on, so that the turn clip turns the body itself; its end
  /// switches it off again.
  bool turnMovesRoot = false;
  static inline const int atakStateTag = engine::Animator::StringToHash("ONFIRE");
  float getLeftArmsLayerValue = 0;
  /// The values last sent to "VERTICAL" and "HORIZONTAL", after snapping; the owner streams them.
  float getVerticalTilt = 0;
  float getHorizontalTilt = 0;
  bool _targetLocked = false;
  float dampTime = kDampTime;
  float vt = 0;
  float ht = 0;
  bool layersAvailable = false;

  // Actions.
  virtual void ExecuteRoll(int forward, int side);
  void ExecuteAttack(int attackNum);
  void ExecuteSprintAttack();
  void ExecuteDodgeAttack();
  void ExecuteParry();
  void ExecuteBackStab();
  void ExecuteBackStabed(int affectIndex);
  void ExecuteSealedSpell(int sealSpellNumber);
  /// Starts the cast animation of a spell's animation type, 0 to 48.
  void ExecuteCastSpell(int indexAnimation);
  void ExecuteRealiseSpell();
  void SetCastSpeed(float cstpeed);
  void Falling();
  void Landing();
  void HardLanding();
  void ExecuteDisbalanced(bool forward, float val);
  void ExecuteStun(bool stunned);
  void ExecuteWallBreak();
  void ExecuteDeath();
  void DeadByAffect();
  void ExecuteRessurection(bool immediatly);
  void EquipWeapon();
  void OpenDoor();
  void FadeOut(bool force);
  void SetLockTarget(bool targetLocked);
  void ResetFullStackTriggers();

  // Locomotion and turning.
  void SetMoveValues(float verticalTilt, float horizontalTilt);
  void ForceDeacreaseMoveValues();
  void RotateWhenMoving(float direction, bool rootMotion);
  void RotateRoot(float direction, float time, bool rootMotion);
  void KillAngleReaction();
  void CompareBlockMotion(float endVal, float compareTime);

  // Layers.
  void SupportMultyLayers(bool available);
  void WarmUpHandsLayer();
  void ChangeLeftArmLayerValue(bool block);
  void CastForwardLayer(bool enable);
  void SetBowLayer(bool enable);
  void SetLeftArmLayer(float lArmVal);
  void SetCastSpellLayer(float val);
  void SetBowLayer(float val);

  // Properties.
  bool AttackReady() const;
  float MovementFactor() const;
  bool AnimationPhysic() const;
  void SetAnimationPhysic(bool physics);
  bool AnimationCM() const;
  void SetAnimationCM(bool always);
  bool RootMotion() const;
  void SetRootMotion(bool apply);

 private:
  /// Ends a running turn at once; the common first step of the actions.
  void EndTurn();
  /// Drops the stored left-arm value, so that the next raise starts from 0.
  void DropArm();
  void BeginTurn(float direction, float length, bool rootMotion, bool breakable);
  void SetLayer(int layer, float weight, float& stored);
  engine::Tween FadeLayer(float& stored, void (AnimatorComponent::*setter)(float), float end, float seconds);
  bool AnimatorLive() const;
};
