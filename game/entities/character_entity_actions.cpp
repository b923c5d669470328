// What every character entity shows of an action: animations, sounds, windows. The owner's rules live in the
// fighting character.
#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/core/time.hpp"
#include "engine/physics/collider.hpp"
#include "engine/scene/object.hpp"
#include "game/app/entity_manager.hpp"
#include "game/data/attack/weapon_object.hpp"
#include "game/data/items/meta_item_object.hpp"
#include "game/data/pool/entity_objects_system.hpp"
#include "game/data/stats/character_static_info.hpp"
#include "game/entities/character_entity.hpp"
#include "game/entities/components/info_component.hpp"
#include "game/entities/components/stat_component.hpp"
#include "game/entities/components/status_component.hpp"
#include "game/entities/effect_view_component.hpp"
#include "game/motion/animation/animator_component.hpp"
#include "game/motion/appearance/entity_wrapper.hpp"
#include "game/motion/audio/audio_manager.hpp"
#include "game/motion/camera/camera_proccesor.hpp"
#include "game/motion/movement_component.hpp"
#include "game/motion/skin_component.hpp"
#include "game/online/stream_component.hpp"

namespace {
constexpr int kSoundPriority = 128;

void PlaySwing(engine::AudioSource* source, const std::string& key, float delay) {
  // An empty key means that the attack has no sound.
  if (key.empty()) return;
  if (auto* audio = AudioManager::Current()) audio->PlaySoundDelayed(source, key, delay, 1, kSoundPriority);
}
}  // namespace

// Attacks

void CharacterEntity::ExecuteAttack(int attackNum) {
  const auto& combo = InfoComponent->AttackInfo.ComboHits;
  auto* weapon = Weapon();
  bool bow = weapon && weapon->WeaponType == static_cast<int>(WeaponType::Bow);
  if (bow) {
    // A bow shot passes -1 in place of the combo index; its pose comes from the bow layer raised
    // below.
    if (AnimatorComponent) AnimatorComponent->ExecuteAttack(-1);
    // The earlier timer must go first, or it would lower the layer in the middle of the new shot.
    InfoComponent->RoutineAdditiveAnimatorLayer.Stop();
    InfoComponent->RoutineAdditiveAnimatorLayer = engine::Routine();
    // The first segment of the first hit sets the time for each shot, whatever attackNum is; with
    // no such segment the wait is 0.
    float duration = !combo.empty() && !combo[0].HSegments.empty() ? combo[0].HSegments[0].Duration : 0;
    if (auto* pool = EntityObjectsSystem::Current())
      InfoComponent->RoutineAdditiveAnimatorLayer = pool->StartRoutine(BowLayerRoutine(duration));
  } else if (AnimatorComponent) {
    AnimatorComponent->ExecuteAttack(attackNum);
  }
  // A number outside the combo is still passed to the animator for other weapons, but it plays no
  // sound.
  if (attackNum >= 0 && attackNum < static_cast<int>(combo.size()))
    PlaySwing(InfoComponent->HandAudioSource.Get(), combo[attackNum].SoundKey, combo[attackNum].SoundDelay);
}

void CharacterEntity::ExecuteSprintAttack() {
  if (AnimatorComponent) AnimatorComponent->ForceDeacreaseMoveValues();
  const auto& hit = InfoComponent->AttackInfo.SprintAttack;
  // The sprint attack is a single hit of the attack set, so there is no index to check.
  PlaySwing(InfoComponent->HandAudioSource.Get(), hit.SoundKey, hit.SoundDelay);
  if (AnimatorComponent) AnimatorComponent->ExecuteSprintAttack();
}

void CharacterEntity::ExecuteDodgeAttack() {
  if (AnimatorComponent) AnimatorComponent->ForceDeacreaseMoveValues();
  const auto& hit = InfoComponent->AttackInfo.DodgeAttack;
  PlaySwing(InfoComponent->HandAudioSource.Get(), hit.SoundKey, hit.SoundDelay);
  if (AnimatorComponent) AnimatorComponent->ExecuteDodgeAttack();
}

// If stopped during the wait, this leaves the layer raised. ExecuteRoll and ExecuteDisbalanced
// lower it themselves.
engine::Routine CharacterEntity::BowLayerRoutine(float duration) {
  if (AnimatorComponent) AnimatorComponent->SetBowLayer(true);
  co_await engine::Seconds(duration);
  if (AnimatorComponent) AnimatorComponent->SetBowLayer(false);
}

bool CharacterEntity::AnimationReady() const {
  return !AnimatorComponent || !AnimatorComponent->animator || AnimatorComponent->AttackReady();
}

engine::routine_detail::ConditionWait CharacterEntity::AnimationReadyWithin(float seconds) const {
  // The deadline is fixed when this is called, not when the wait begins: called at 12.5 with 1
  // second, it gives up at 13.5.
  const float giveUp = engine::Time::Now() + seconds;
  // The condition keeps a bare pointer to the entity, so the wait must not outlive it. The parry's
  // wait sits in RoutineCurrentEvent, which Destroy stops.
  return engine::Until([this, giveUp] { return AnimationReady() || engine::Time::Now() >= giveUp; });
}

// Rolls, parries, blocks

void CharacterEntity::ExecuteRoll(float forward, float side) {
  if (AnimatorComponent) {
    AnimatorComponent->SetBowLayer(false);
    AnimatorComponent->CastForwardLayer(false);
  }
  // No direction at all means a roll on the spot, with its own window and 0, 0 for the animator.
  float window = CharacterStaticInfo::Rolling_Time;
  int vertical = 0, horizontal = 0;
  if (forward != 0 || side != 0) {
    window = CharacterStaticInfo::Dodge_Time;
    // Only the stronger axis counts, and a tie goes to the side. Forward 0.3 with side -0.8 gives
    // vertical 0 and horizontal -1.
    if (std::fabs(forward) > std::fabs(side))
      vertical = forward > 0.05f ? 1 : -1;
    else
      horizontal = side > 0.05f ? 1 : -1;
  }
  // An earlier window is left to run out on its own.
  InfoComponent->AdditiveRoutineRollCollision = StartOnRegistry(RollCollisionDisable(window));
  if (AnimatorComponent) AnimatorComponent->ExecuteRoll(vertical, horizontal);
}

// The flag is cleared only when the wait runs to its end. A roll cut short leaves it set, which is
// why staggers and revivals clear it too.
engine::Routine CharacterEntity::RollCollisionDisable(float time) {
  InfoComponent->Dodge = true;
  co_await engine::Seconds(time);
  InfoComponent->Dodge = false;
}

void CharacterEntity::Parry() {
  if (AnimatorComponent) AnimatorComponent->ExecuteParry();
  InfoComponent->ShieldBlock = false;
  // Only the action routine is replaced, so that two parry windows never write CanParry at once.
  // Unlike RoutinePooler, this lets a roll window or bow layer run on.
  InfoComponent->RoutineCurrentEvent.Stop();
  InfoComponent->RoutineCurrentEvent = StartOnRegistry(ParryWindowRoutine());
}

engine::Routine CharacterEntity::ParryWindowRoutine() {
  // Serves twice: as the longest wait for the animation, and as the length of the parry once it is
  // ready.
  constexpr float kLength = 1.0f;
  float time = 0;
  if (AnimatorComponent) {
    AnimatorComponent->SetMoveValues(0, 0);
    AnimatorComponent->SetAnimationPhysic(true);
  }
  co_await AnimationReadyWithin(kLength);
  // A parry whose animation never came opens no window.
  if (AnimationReady()) {
    while (time <= kLength) {
      // Worked out afresh on each physics step, so the flag opens and closes by itself. Both
      // bounds are exclusive: with a start of 0.2 and an end of 0.5, it is set at 0.3 and clear
      // again at 0.5.
      InfoComponent->CanParry = time > CharacterStaticInfo::ParryStartTime && time < CharacterStaticInfo::ParryEndTime;
      time += engine::Time::FixedStep();
      co_await engine::NextPhysicsStep();
    }
  }
  // Reached with or without the animation, so movement is given back either way.
  InfoComponent->CanParry = false;
  if (MovementComponent) MovementComponent->RecalcAngeComparison();
  InfoComponent->currentlyOnlywalk = false;
  if (AnimatorComponent) AnimatorComponent->SetAnimationPhysic(false);
}

void CharacterEntity::ExecuteBlock(bool enabled) {
  if (enabled == InfoComponent->ShieldBlock) return;
  // Without a shield item a request to block ends as false, and the arm layer below follows the
  // result, not the request.
  InfoComponent->ShieldBlock = enabled && InfoComponent->ShieldInfo != nullptr;
  if (AnimatorComponent) AnimatorComponent->ChangeLeftArmLayerValue(InfoComponent->ShieldBlock);
}

bool CharacterEntity::TargetCanBlocking(engine::Object* transform) const {
  auto* own = SkinComponent ? SkinComponent->GetTransformWrapper() : nullptr;
  if (!transform || !own) return false;
  // The entity's position is taken into the other transform's space, so it is that transform's
  // facing that decides, not this entity's. Standing 3 units ahead of it gives z 3 and true;
  // standing behind it gives false.
  return transform->InverseTransformPoint(own->Position()).z > 0;
}

void CharacterEntity::WallBreak() {
  // Attack sounds play on the hand's source, so the swing that hit the wall dies away instead of
  // playing on.
  FadeHandAudio();
  if (AnimatorComponent) AnimatorComponent->ExecuteWallBreak();
}

// The base only shows the animation: the position, the look and the callback go unused, so an
// answer through the callback can come only from an override.
void CharacterEntity::OpenDoor(engine::Vec3, engine::Vec3, engine::Action<bool>) {
  if (AnimatorComponent) AnimatorComponent->OpenDoor();
}

void CharacterEntity::RotateWhenMoving(float angleComparison) {
  if (AnimatorComponent) AnimatorComponent->RotateWhenMoving(angleComparison, InfoComponent->Local);
}

// Lock-on

void CharacterEntity::LockTarget(engine::Object* target) {
  // Cleared first, so that dropping the lock, or locking on something with no EntityWrapper above
  // it, leaves no GUID of an earlier target.
  lastTargetGuid.clear();
  InfoComponent->TargetLocked = target != nullptr;
  LookTarget(target);
  EntityWrapper* body = nullptr;
  if (target) {
    body = target->GetComponentInParent<EntityWrapper>();
    if (body) lastTargetGuid = body->OwnerGUID;
  }
  if (AnimatorComponent) AnimatorComponent->SetLockTarget(target != nullptr);
  if (!MovementComponent) return;
  if (!body) {
    MovementComponent->SetLockTarget(nullptr);
    return;
  }
  InfoComponent->CentralizedLocker = !body->NotCentrializeLockTarget;
  // Movement normally follows the whole body's object; a body marked NotCentrializeLockTarget is
  // followed at the exact object that was locked.
  MovementComponent->SetLockTarget(body->NotCentrializeLockTarget ? target : &body->GetObject());
}

// Staggers, falls, death and revival

void CharacterEntity::ExecuteDisbalanced(float value, bool forward, bool) {
  // A cast may have hidden the weapon. The stagger ends that cast, so the weapon is brought back
  // here.
  if (weaponHiden) ShowWeapon(true);
  EffectViewComponent->RemoveCashedNuke();
  FadeHandAudio();
  if (AnimatorComponent) {
    AnimatorComponent->CastForwardLayer(false);
    AnimatorComponent->SetBowLayer(false);
    AnimatorComponent->ExecuteDisbalanced(forward, value);
  }
  InfoComponent->Dodge = false;
  // Tells the waiting listener that the cast failed. It comes last, so the listener sees the
  // stagger's state already in place.
  CallSuccesfullCast(false);
}

void CharacterEntity::Falling() {
  if (AnimatorComponent) AnimatorComponent->Falling();
}
void CharacterEntity::Landing() {
  if (AnimatorComponent) AnimatorComponent->Landing();
}
void CharacterEntity::HardLanding() {
  if (AnimatorComponent) AnimatorComponent->HardLanding();
}
void CharacterEntity::FadeOut() {
  if (AnimatorComponent) AnimatorComponent->FadeOut(false);
}

void CharacterEntity::ExecuteEntityDeath(const std::string&) {
  if (weaponHiden) ShowWeapon(true);
  EffectViewComponent->ClearEffects();
  FadeHandAudio();
  if (auto* weapon = Weapon()) weapon->ClearTrail();
  if (AnimatorComponent) AnimatorComponent->CastForwardLayer(false);
  InfoComponent->AdditiveRoutineRollCollision.Stop();
  if (SkinComponent) {
    // Switches off the body's hit colliders; ExecuteRessurection walks the same list to switch
    // them on again.
    for (auto& collider : SkinComponent->GetWrapperHitCollisions())
      if (auto* live = collider.Get()) live->SetEnabled(false);
    std::string clip = SkinComponent->GetDeathAudioKey();
    // ExecuteDeathByAffect clears PlayDeadSound beforehand to keep such a death silent.
    if (SkinComponent->PlayDeadSound && !clip.empty())
      if (auto* audio = AudioManager::Current()) audio->PlaySound(SkinComponent->GetWrapperSource(), clip);
    // The camera must forget the collider as well, or a dead body would stay among its possible
    // targets.
    if (auto* lock = GetLockCollider()) {
      SkinComponent->DisableLockCollider(true);
      CameraProccesor::Current()->RemovePotetialTarget(lock);
    }
  }
  if (AnimatorComponent) AnimatorComponent->ExecuteDeath();
  StatusComponent->RemoveAll();
}

void CharacterEntity::ExecuteRessurection(bool immediately) {
  if (AnimatorComponent) AnimatorComponent->CastForwardLayer(false);
  if (SkinComponent) {
    for (auto& collider : SkinComponent->GetWrapperHitCollisions())
      if (auto* live = collider.Get()) live->SetEnabled(true);
    // Not simply switched back on: the player's team must stay without a lock-on collider, as in
    // SetSide.
    if (Body()) SkinComponent->DisableLockCollider(InfoComponent->Team == EntityManager::PlayerTeam);
  }
  InfoComponent->Dodge = false;
  if (AnimatorComponent) AnimatorComponent->ExecuteRessurection(immediately);
  // A revival that plays out over time ignores damage until Resed clears the flag; an immediate
  // one can be hurt at once.
  InfoComponent->IgnoreIncomeDamage = !immediately;
  if (SkinComponent && SkinComponent->SupportIK()) SkinComponent->ActiveIK(true);
}

void CharacterEntity::Resed() {
  InfoComponent->Dodge = false;
  StatComponent->Stamina().Freeze(false);
  InfoComponent->CurrentlyEventsLocked = false;
  InfoComponent->IgnoreIncomeDamage = false;
}

void CharacterEntity::ExecuteDeathByAffect() {
  // A replica skips this and only plays the death, so the event is sent once, by the owner.
  if (SyncedOwner()) StreamComponent->DeathByAffect();
  if (SkinComponent) SkinComponent->PlayDeadSound = false;
  if (AnimatorComponent) AnimatorComponent->DeadByAffect();
}

engine::Routine CharacterEntity::DeadFalling(engine::Action<> afterFall) {
  float waited = 0;
  while (waited < kDeathZoneDelay) {
    co_await engine::NextFrame();
    // Time is added after each frame, so the call comes on the first frame at or past the delay:
    // with frames of 0.15 seconds, 0.4 is passed on the third, at 0.45. Stopping the routine
    // earlier means afterFall is never called.
    waited += engine::Time::DeltaTime();
  }
  afterFall();
}

// Damage

void CharacterEntity::GettedDamage(const std::string&, int damage, int, engine::Vec3 closedPoint, bool critical) {
  if (damage < 1) return;
  // A zero point stands for an unknown place of contact: no effect is shown, but the health is
  // still taken.
  if (closedPoint != engine::Vec3(0)) {
    int effect = -1;
    const auto& shield = InfoComponent->ShieldInfo;
    // The shield's effect needs a raised block, a known item and a hit from the front. A block
    // changes only the effect here; the damage passed in is removed whole.
    if (InfoComponent->ShieldBlock && shield && shield->MetaItem && CheckVisiblePoint(closedPoint, 0)) {
      const auto& ids = shield->MetaItem->TemplateIds;
      // With fewer than two template ids the effect stays -1 and nothing is shown.
      if (ids.size() > 1) effect = ids[1];
    } else if (SkinComponent && Body()) {
      effect = SkinComponent->GetWrapperBloodDamage(critical ? InfoComponent->IndexBloodDamage
                                                             : InfoComponent->IndexCriticalBloodDamage);
    }
    if (effect >= 0) ShowPooled(effect, closedPoint);
  }
  StatComponent->Health().RemoveCurrent(damage);
}

void CharacterEntity::PureDamage(const std::string&, int damage) {
  if (damage > 0) StatComponent->Health().RemoveCurrent(damage);
}

void CharacterEntity::ExecutePureDamage(const std::string& target, int value) {
  auto* entity = EntityManager::Current()->GetCharacterEntity(target);
  if (!entity || entity->InfoComponent->Invulnerable) return;
  // Health is changed only by the client that decides for the target. On the other branch the
  // target is a replica, which Replica() reports only when a stream exists, so the stream needs no
  // check.
  if (entity->Owned()) {
    entity->PureDamage(InfoComponent->GUID, value);
  } else {
    entity->StreamComponent->PureDamage(InfoComponent->GUID, value);
  }
}

void CharacterEntity::Restore(std::array<int, 3> values) {
  long long health = values[0];
  // Only health gets the healing bonus, with the fraction cut off: 55 at 10 percent adds 5, not
  // 5.5, and restores 60. The sum is held in 64 bits and clamped, so a large heal cannot wrap
  // round to a negative one.
  health += static_cast<long long>(
      std::trunc(static_cast<double>(health) * StatusComponent->CollectHealingPower_Percent() / 100.0));
  values[0] = static_cast<int>(std::clamp<long long>(health, INT32_MIN, INT32_MAX));
  StatComponent->Restore(std::vector<int>(values.begin(), values.end()));
}

// The outcome of a cast

void CharacterEntity::SubcrubeSuccesfullCast(engine::Action<bool> callback) { _succesfullCast = std::move(callback); }

void CharacterEntity::CallSuccesfullCast(bool success) {
  // The listener is taken out before it is called, so it may subscribe a new one from inside the
  // call without losing it, and a nested call cannot run it twice.
  auto listener = std::move(_succesfullCast);
  _succesfullCast = engine::Action<bool>();
  listener(success);
}
