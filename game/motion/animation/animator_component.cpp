/*
 * Turns character events into animator parameters, and keeps the state that outlives a single
 * event: the running turn, the smoothed movement and the layer weights. Most actions first end a
 * running turn, and many also drop the left arm, before they set their trigger. A turn runs on a
 * tween whose steps go through CompareBlockMotion, and its last step, an action or enough movement
 * ends it in KillAngleReaction. Fades of the left-arm, cast and bow layers write through SetLayer,
 * which does nothing while layers are unavailable. The animator may be null, so it is checked
 * before each use.
 */
#include "game/motion/animation/animator_component.hpp"

#include <cmath>

#include "engine/core/log.hpp"
#include "engine/core/time.hpp"
#include "engine/scene/object.hpp"
#include "game/data/stats/character_static_info.hpp"

using CSI = CharacterStaticInfo;

namespace {
// Zero counts as negative here, so the callers pass only tilts they have found to be nonzero.
float UnitSign(float value) { return value > 0 ? 1.0f : -1.0f; }
}  // namespace

AnimatorComponent::AnimatorComponent(engine::Animator* bodyAnimator) : animator(bodyAnimator) {}

// The id is the animator's address, so any code that holds the same animator can find and kill its
// hands-layer tween without knowing this component.
std::int64_t AnimatorComponent::TweenId(const engine::Animator& bodyAnimator) {
  return static_cast<std::int64_t>(reinterpret_cast<std::intptr_t>(&bodyAnimator));
}

bool AnimatorComponent::AnimatorLive() const { return animator && animator->IsActiveAndEnabled(); }

void AnimatorComponent::EndTurn() {
  KillAngleReaction();
  BlockByRootMotion = false;
}

// The tween has to die before the value is zeroed, or its next step would write the old fade back.
// The animator's own layer weight is not touched here.
void AnimatorComponent::DropArm() {
  if (!layersAvailable) return;
  LeftArmTween.Kill();
  getLeftArmsLayerValue = 0;
}

// Actions

void AnimatorComponent::ExecuteRoll(int forward, int side) {
  EndTurn();
  DropArm();
  if (!animator) return;
  animator->SetInteger(CSI::VERTICAL_DODGE_AXE, forward);
  animator->SetInteger(CSI::HORIZONTAL_DODGE_AXE, side);
  animator->SetTrigger(CSI::HASHCODE_ROLLING);
}

void AnimatorComponent::ExecuteAttack(int attackNum) {
  EndTurn();
  DropArm();
  if (!animator) return;
  animator->SetTrigger(CSI::HASHCODE_ATTACK);
  animator->SetInteger(CSI::HASHCODE_ATTACK_COMBO_NUM, attackNum);
}

void AnimatorComponent::ExecuteSprintAttack() {
  EndTurn();
  DropArm();
  if (animator) animator->SetTrigger(CSI::HASHCODE_ATTACK_SPRINT);
}

void AnimatorComponent::ExecuteDodgeAttack() {
  EndTurn();
  DropArm();
  if (animator) animator->SetTrigger(CSI::HASHCODE_ATTACK_DODGE);
}

void AnimatorComponent::ExecuteParry() {
  EndTurn();
  // Attack and balance requests that are still pending are withdrawn first, so that they cannot
  // compete with the parry.
  if (animator) {
    animator->ResetTrigger(CSI::HASHCODE_ATTACK);
    animator->ResetTrigger(CSI::HASHCODE_DISBALANCE);
    animator->ResetTrigger(CSI::HASHCODE_RESTORE_BALANCE);
  }
  DropArm();
  if (animator) animator->SetTrigger(CSI::HASHCODE_PARRY);
}

void AnimatorComponent::ExecuteBackStab() {
  EndTurn();
  DropArm();
  if (animator) animator->SetTrigger(CSI::HASHCODE_BACKSTAB);
}

void AnimatorComponent::ExecuteBackStabed(int affectIndex) {
  if (!animator) return;
  animator->SetInteger(CSI::HASHCODE_IndBACKSTABED, affectIndex);
  animator->SetTrigger(CSI::HASHCODE_BACKSTABED);
}

void AnimatorComponent::ExecuteSealedSpell(int sealSpellNumber) {
  EndTurn();
  DropArm();
  if (!animator) return;
  animator->SetTrigger(CSI::HASHCODE_SEALEDSPELL);
  animator->SetInteger(CSI::HASHCODE_SEALEDSPELL_NUM, sealSpellNumber);
}

void AnimatorComponent::ExecuteCastSpell(int indexAnimation) {
  EndTurn();
  DropArm();
  if (!animator) return;
  // Cleared before the index check, so even a rejected index leaves the spell unreleased. By then
  // the turn has ended and the arm has been dropped as well; only the cast trigger is withheld.
  animator->SetBool(CSI::HASHCODE_SPELL_REALISED, false);
  if (indexAnimation < 0 || indexAnimation >= static_cast<int>(CSI::HASHCODE_SPELL.size())) {
    engine::Log::Warning("No cast animation has the index {}", indexAnimation);
    return;
  }
  animator->SetTrigger(CSI::HASHCODE_SPELL[indexAnimation]);
}

// Second half of a cast: it raises the bool that ExecuteCastSpell cleared, and the bool stays up
// until the next cast clears it.
void AnimatorComponent::ExecuteRealiseSpell() {
  EndTurn();
  if (animator) animator->SetBool(CSI::HASHCODE_SPELL_REALISED, true);
}

void AnimatorComponent::SetCastSpeed(float cstpeed) {
  if (animator) animator->SetFloat(CSI::HASHCODE_CASTSPEED, cstpeed);
}

void AnimatorComponent::Falling() {
  EndTurn();
  DropArm();
  if (animator) animator->SetTrigger(CSI::HASHCODE_FALLING);
}

void AnimatorComponent::Landing() {
  EndTurn();
  DropArm();
  if (animator) animator->SetTrigger(CSI::HASHCODE_LANDING);
}

void AnimatorComponent::HardLanding() {
  EndTurn();
  DropArm();
  if (animator) animator->SetTrigger(CSI::HASHCODE_HARD_LANDING);
}

void AnimatorComponent::ExecuteDisbalanced(bool forward, float val) {
  EndTurn();
  if (!animator) return;
  animator->SetFloat(CSI::HASHCODE_DISBALANCEVAL, val);
  animator->SetTrigger(forward ? CSI::HASHCODE_DISBALANCE : CSI::HASHCODE_DISBALANCEFWD);
}

// The trigger starts the stun and the bool holds it, so ending a stun only has to clear the bool.
void AnimatorComponent::ExecuteStun(bool stunned) {
  if (!animator) return;
  if (stunned) animator->SetTrigger(CSI::HASHCODE_STUN);
  animator->SetBool(CSI::HASHCODE_STUNNED, stunned);
}

void AnimatorComponent::ExecuteWallBreak() {
  EndTurn();
  if (animator) animator->SetTrigger(CSI::HASHCODE_WALL_BREAK);
}

void AnimatorComponent::ExecuteDeath() {
  EndTurn();
  // Must come before the death trigger is set: that trigger is in the list being reset, and the
  // reverse order would cancel the death.
  ResetFullStackTriggers();
  if (animator) animator->SetTrigger(CSI::HASHCODE_DEATH);
}

// The flag stays set until ExecuteRessurection clears it.
void AnimatorComponent::DeadByAffect() {
  if (animator) animator->SetBool(CSI::HASHCODE_DEADBYAFFECT, true);
}

void AnimatorComponent::ExecuteRessurection(bool immediatly) {
  EndTurn();
  // Reset first, because the forced resurrection trigger is itself in the reset list and would be
  // lost if it were set earlier.
  ResetFullStackTriggers();
  if (!animator) return;
  animator->SetBool(CSI::HASHCODE_DEADBYAFFECT, false);
  if (immediatly) {
    animator->SetTrigger(CSI::HASHCODE_FORCERES);
    animator->ResetTrigger(CSI::HASHCODE_DEATH);
  } else {
    animator->SetTrigger(CSI::HASHCODE_RESSURECTION);
  }
}

void AnimatorComponent::EquipWeapon() {
  if (animator) animator->SetTrigger(CSI::HASHCODE_EQUIP_WEAPON);
  // The fade starts only if the animator's layer-support bool is set, while the equip trigger
  // above is sent regardless.
  WarmUpHandsLayer();
}

void AnimatorComponent::OpenDoor() { EndTurn(); }

void AnimatorComponent::FadeOut(bool) {
  if (animator) animator->SetTrigger(CSI::HASHCODE_FADEOUT);
}

// The stored flag also selects the movement state in SetMoveValues, so a change of lock reaches
// TRANSITION_STATE only with the next call there.
void AnimatorComponent::SetLockTarget(bool targetLocked) {
  _targetLocked = targetLocked;
  if (animator) animator->SetFloat(CSI::FLOAT_STATE, targetLocked ? 1.0f : 0.0f);
}

// Withdraws the pending requests listed here and no others. A caller that wants to fire one of
// them must do so after this call.
void AnimatorComponent::ResetFullStackTriggers() {
  if (!animator) return;
  for (int hash : {CSI::HASHCODE_ATTACK, CSI::HASHCODE_DISBALANCE, CSI::HASHCODE_DISBALANCEFWD,
                   CSI::HASHCODE_RESTORE_BALANCE, CSI::HASHCODE_DEATH, CSI::HASHCODE_PARRY, CSI::HASHCODE_FORCERES,
                   CSI::HASHCODE_BACKSTAB, CSI::HASHCODE_BACKSTABED, CSI::HASHCODE_STUN})
    animator->ResetTrigger(hash);
}

// Locomotion and turning

void AnimatorComponent::SetMoveValues(float verticalTilt, float horizontalTilt) {
  float dt = engine::Time::DeltaTime();
  getVerticalTilt = verticalTilt;
  getHorizontalTilt = horizontalTilt;
  _fullTilt = {verticalTilt, horizontalTilt};
  horAbs = std::abs(horizontalTilt);
  verAbs = std::abs(verticalTilt);
  // The vector's length is never below its larger axis, so the clamp always yields that axis. A
  // diagonal of (1, 1) gives 1 instead of 1.41, and (0.5, 0.5) gives 0.5, which keeps diagonal
  // movement from counting as faster.
  float m = engine::Clamp(glm::length(_fullTilt), 0.0f, std::max(verAbs, horAbs));
  _moveMagnitude = m;
  if (m > 0 && dampTime > 0) {
    // Compared with the tilts of the previous call, which is why vt and ht are overwritten only
    // after this block. A changed tilt restarts the damping at 0.35; with a frame of 0.02 s the
    // value sent is then 0.33.
    if (verticalTilt != vt || horizontalTilt != ht) dampTime = kDampTime;
    dampTime -= dt;
  } else {
    dampTime = dampTime < 0 ? 0.0f : kDampTime;
  }
  vt = verticalTilt;
  ht = horizontalTilt;
  if (animator) animator->SetFloat(CSI::VELOCITY_MOVEMENT, m, dampTime, dt);
  if (breakableRM) {
    if (m > 0) {
      // Smoothing keeps a brief nudge from ending a breakable turn: with a frame of 0.02 s each
      // call closes 4% of the gap to m. Standing still starts the build-up from 0 again.
      _ltmoveMagnitude = engine::Lerp(_ltmoveMagnitude, m, 2 * dt);
      if (_ltmoveMagnitude > (m == 0.5f ? 0.5f : 0.85f)) KillAngleReaction();
    } else {
      _ltmoveMagnitude = 0;
    }
  }
  if (!animator) return;
  // 0 is standing, 1 is moving with a locked target, 2 is moving freely.
  int state = verticalTilt == 0 && horizontalTilt == 0 ? 0 : _targetLocked ? 1 : 2;
  animator->SetInteger(CSI::TRANSITION_STATE, state);
  // When both axes are in use and unequal, the smaller one is replaced by its sign. Vertical 0.3
  // with horizontal -0.8 is sent as 1 and -0.8. Equal axes and movement along one axis pass
  // unchanged, and the magnitude above is still taken from the raw input.
  if (horizontalTilt != 0 && horAbs > verAbs && verAbs != 0) {
    getVerticalTilt = UnitSign(verticalTilt);
  } else if (verticalTilt != 0 && horAbs < verAbs && horAbs != 0) {
    getHorizontalTilt = UnitSign(horizontalTilt);
  }
  animator->SetFloat(CSI::VERTICAL_MOVE, getVerticalTilt, dampTime, dt);
  animator->SetFloat(CSI::HORIZONTAL_MOVE, getHorizontalTilt, dampTime, dt);
}

// Cuts the sent tilts to a quarter and writes them without damping, so 0.8 becomes 0.2 at once.
// Repeated calls compound, and the next SetMoveValues replaces the result.
void AnimatorComponent::ForceDeacreaseMoveValues() {
  getVerticalTilt *= 0.25f;
  getHorizontalTilt *= 0.25f;
  if (!animator) return;
  animator->SetFloat(CSI::VERTICAL_MOVE, getVerticalTilt);
  animator->SetFloat(CSI::HORIZONTAL_MOVE, getHorizontalTilt);
}

// Movement does not cut this turn short, since SetMoveValues ends only breakable ones; actions
// that call EndTurn still do.
void AnimatorComponent::RotateWhenMoving(float direction, bool rootMotion) {
  BeginTurn(direction, rotateTimeWhenRun, rootMotion, false);
}

void AnimatorComponent::RotateRoot(float direction, float, bool rootMotion) {
  // A breakable turn plays the same turn clip as the other, so it lasts as long.
  BeginTurn(direction, rotateTimeWhenRun, rootMotion, true);
}

void AnimatorComponent::BeginTurn(float direction, float length, bool rootMotion, bool breakable) {
  breakableRM = breakable;
  curRotateTime = 0;
  BlockByRootMotion = rootMotion;
  // The previous turn's tween must go first, or its last step would end the new turn early.
  rootMotionBlockTween.Kill();
  rootMotionBlockTween = engine::Tweens::To([this] { return curRotateTime; },
                                            [this, length](float x) { CompareBlockMotion(x, length); }, length, length)
                             .SetTarget(*this);
  if (!animator) return;
  // The flag records that this turn switched root motion on. A character that already had it on
  // keeps it after the turn, and a turn started during another inherits the flag, so the last one
  // still switches it off.
  if (rootMotion && !animator->ApplyRootMotion()) {
    animator->SetApplyRootMotion(true);
    turnMovesRoot = true;
  }
  animator->SetBool(CSI::HASHCODE_WANTCHANGEANGLE, true);
  animator->SetFloat(CSI::HASHCODE_ANGLECOMPARISON, direction);
}

// Called on each step of the turn's tween. The exact comparison works because the tween's end
// value and compareTime are the same float: at a length of 0.65 the block holds for every smaller
// value and the turn ends at 0.65 itself.
void AnimatorComponent::CompareBlockMotion(float endVal, float compareTime) {
  curRotateTime = endVal;
  BlockByRootMotion = endVal != compareTime;
  if (endVal == compareTime) KillAngleReaction();
}

// Can be called with no turn running, as most actions do through EndTurn. It is also reached from
// the turn's own tween on its last step.
void AnimatorComponent::KillAngleReaction() {
  BlockByRootMotion = false;
  breakableRM = false;
  rootMotionBlockTween.Kill();
  if (!animator) return;
  animator->SetBool(CSI::HASHCODE_WANTCHANGEANGLE, false);
  if (turnMovesRoot) animator->SetApplyRootMotion(false);
  turnMovesRoot = false;
}

// Layers

void AnimatorComponent::SupportMultyLayers(bool available) {
  layersAvailable = available;
  if (!animator) return;
  animator->SetBool(CSI::HASHCODE_SUPPORTLAYERS, available);
  // SetLayer refuses writes once the flag is false, so a left-arm, cast or bow fade that is still
  // running cannot raise its layer again.
  if (!available && AnimatorLive())
    for (int layer = kHandsLayer; layer <= kBowLayer; ++layer) animator->SetLayerWeight(layer, 0);
}

// Relies on the animator's own bool rather than layersAvailable. Killing by the shared id also
// stops a hands fade started elsewhere on the same animator. The lambdas hold a Ref and test it,
// because the animator may be gone before the tween ends.
void AnimatorComponent::WarmUpHandsLayer() {
  engine::Animator* body = animator.Get();
  if (!body || !body->GetBool(CSI::HASHCODE_SUPPORTLAYERS)) return;
  std::int64_t id = TweenId(*body);
  engine::Tweens::Kill(id);
  engine::Ref<engine::Animator> handle(body);
  engine::Tweens::To([handle] { return handle ? handle->GetLayerWeight(kHandsLayer) : 0.0f; },
                     [handle](float w) {
                       if (handle) handle->SetLayerWeight(kHandsLayer, w);
                     },
                     1.0f, 0.2f)
      .SetId(id)
      .SetTarget(*body);
}

engine::Tween AnimatorComponent::FadeLayer(float& stored, void (AnimatorComponent::*setter)(float), float end,
                                           float seconds) {
  // The tween keeps this address, so the stored value must be a member of this component. Reading
  // it as the start lets a reversed fade continue from the present weight: an arm lowered at 0.4
  // sinks from 0.4 instead of jumping.
  float* value = &stored;
  return engine::Tweens::To([value] { return *value; }, [this, setter](float w) { (this->*setter)(w); }, end, seconds)
      .SetTarget(*this);
}

void AnimatorComponent::ChangeLeftArmLayerValue(bool block) {
  if (!layersAvailable) return;
  // The opposite fade may still be running, and two tweens would fight over the same weight.
  LeftArmTween.Kill();
  LeftArmTween =
      FadeLayer(getLeftArmsLayerValue, &AnimatorComponent::SetLeftArmLayer, block ? 1.0f : kLoweredWeight, 0.3f);
}

void AnimatorComponent::CastForwardLayer(bool enable) {
  if (!layersAvailable) return;
  castSpellLayerTween.Kill();
  castSpellLayerTween =
      FadeLayer(castSpellLayer, &AnimatorComponent::SetCastSpellLayer, enable ? 1.0f : kLoweredWeight, 0.7f);
}

// The bool overload starts a fade while the float overload sets the weight at once. The parameter
// type of FadeLayer's setter selects the float one here. Pass exactly a bool or a float, as an int
// or double argument is ambiguous.
void AnimatorComponent::SetBowLayer(bool enable) {
  if (!layersAvailable) return;
  bowLayerTween.Kill();
  bowLayerTween = FadeLayer(bowLayer, &AnimatorComponent::SetBowLayer, enable ? 1.0f : kLoweredWeight, 0.2f);
}

void AnimatorComponent::SetLayer(int layer, float weight, float& stored) {
  if (!layersAvailable) return;
  if (AnimatorLive()) animator->SetLayerWeight(layer, weight);
  // Stored even when the animator is inactive, so a fade can still progress and reach its end.
  stored = weight;
}

void AnimatorComponent::SetLeftArmLayer(float lArmVal) { SetLayer(kLeftArmLayer, lArmVal, getLeftArmsLayerValue); }
void AnimatorComponent::SetCastSpellLayer(float val) { SetLayer(kCastLayer, val, castSpellLayer); }
void AnimatorComponent::SetBowLayer(float val) { SetLayer(kBowLayer, val, bowLayer); }

// Properties

bool AnimatorComponent::AttackReady() const {
  return animator && animator->GetCurrentAnimatorStateInfo(0).tagHash == atakStateTag;
}

// Reads back the damped value from the animator, which can lag behind _moveMagnitude.
float AnimatorComponent::MovementFactor() const { return animator ? animator->GetFloat(CSI::VELOCITY_MOVEMENT) : 0; }

bool AnimatorComponent::AnimationPhysic() const {
  return animator && animator->UpdateMode() == engine::AnimatorUpdateMode::AnimatePhysics;
}

void AnimatorComponent::SetAnimationPhysic(bool physics) {
  if (animator)
    animator->SetUpdateMode(physics ? engine::AnimatorUpdateMode::AnimatePhysics : engine::AnimatorUpdateMode::Normal);
}

bool AnimatorComponent::AnimationCM() const {
  return animator && animator->CullingMode() == engine::AnimatorCullingMode::AlwaysAnimate;
}

void AnimatorComponent::SetAnimationCM(bool always) {
  if (animator)
    animator->SetCullingMode(always ? engine::AnimatorCullingMode::AlwaysAnimate
                                    : engine::AnimatorCullingMode::CullUpdateTransforms);
}

bool AnimatorComponent::RootMotion() const { return animator && animator->ApplyRootMotion(); }

// Does not touch turnMovesRoot, so a turn that switched root motion on will still switch it off at
// its end.
void AnimatorComponent::SetRootMotion(bool apply) {
  if (animator) animator->SetApplyRootMotion(apply);
}
