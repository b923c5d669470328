// Backstabs: the approach from behind, the attacker's pose and forced critical, and the victim's state.
#include <cmath>
#include <numeric>

#include "engine/core/time.hpp"
#include "engine/physics/physics.hpp"
#include "engine/scene/object.hpp"
#include "game/app/entity_manager.hpp"
#include "game/data/attack/weapon_object.hpp"
#include "game/data/stats/character_static_info.hpp"
#include "game/entities/components/info_component.hpp"
#include "game/entities/components/stat_component.hpp"
#include "game/entities/components/status_component.hpp"
#include "game/entities/components/time_render_component.hpp"
#include "game/entities/controllable_character.hpp"
#include "game/motion/animation/animator_component.hpp"
#include "game/motion/appearance/entity_wrapper.hpp"
#include "game/motion/audio/audio_manager.hpp"
#include "game/motion/movement_component.hpp"
#include "game/motion/skin_component.hpp"
#include "game/online/stream_component.hpp"

namespace {
/// The box behind a victim from which it can be backstabbed, in its local space.
constexpr float kBehindAtLeast = 0.2f, kBehindAtMostPerScale = 1.55f, kSideAtMost = 0.6f;
/// How much of the victim's state must pass before the next action may be queued.
constexpr float kQueueShare = 0.7f;
/// Stamina, recovery and camera shake of the attacker's part.
constexpr float kAttackerRecovery = 0.3f, kVictimRecovery = 0.5f;
constexpr int kSoundPriority = 128;

// Gives a usable duration for any pose: 3 seconds without a table, and the first entry for an
// index out of range. With times of 2.5 and 3.1, pose 1 gives 3.1 and pose 7 gives 2.5.
float StateTime(int pose) {
  const auto& times = CharacterStaticInfo::TimeInBackstabedState;
  if (times.empty()) return 3;
  if (pose < 0 || pose >= static_cast<int>(times.size())) pose = 0;
  return times[pose];
}

// Adds up the weapon's backstab times, or gives 0 for an index outside the table. The 0.0f start
// value matters: with an integer 0 the sum would be cut to whole numbers, and 0.7 and 1.4 would
// give 1 instead of 2.1.
float AttackerLength(int weaponIndex) {
  const auto& sets = CharacterStaticInfo::AttacksInfo;
  if (weaponIndex < 0 || weaponIndex >= static_cast<int>(sets.size())) return 0;
  const auto& times = sets[weaponIndex].timeBackstabs;
  return std::accumulate(times.begin(), times.end(), 0.0f);
}

// A weapon's list may hold fewer times than the strike asks for; the fallback then keeps the
// timing going.
float TimeAt(const std::vector<float>& times, std::size_t index, float fallback) {
  return index < times.size() ? times[index] : fallback;
}
}  // namespace

// Every entity's part

void CharacterEntity::BeginBackstabPose(float length) {
  // The end callback may fire after the entity is gone, so it holds a Ref and checks it instead of
  // capturing this.
  engine::Ref<CharacterEntity> self(this);
  auto end = engine::Action<>([self] {
    if (auto* live = self.Get()) live->CriticalAffectEnd(StatusComponent::kUndead);
  });
  // The end is timed here for an unsynced entity and for a synced owner, which also shares the
  // view with its peers. A synced entity that is not the owner gets no timer from this call,
  // though the effect still begins below.
  if (!InfoComponent->Sync()) {
    TimeRenderComponent->AddToRender(length, end);
  } else if (SyncedOwner()) {
    StreamComponent->ShareCriticalView(StatusComponent::kUndead, length);
    TimeRenderComponent->AddToRender(length, end);
  }
  CriticalAffectBegin(StatusComponent::kUndead, length);
  if (weaponHiden) ShowWeapon(true);
}

// The visible part of the attacker's strike: peers are told, the pose lasts as long as the
// weapon's backstab, and a sound follows. Lock, stamina and damage belong to the fighting
// character's overload, which calls this one.
void CharacterEntity::ExecuteBackStab() {
  if (SyncedOwner()) StreamComponent->ExecuteBackStab();
  float length = AttackerLength(GetWeaponIndex());
  BeginBackstabPose(length);
  if (AnimatorComponent) AnimatorComponent->ExecuteBackStab();
  const auto& attacks = InfoComponent->AttackInfo;
  if (!attacks.BackstabSoundKey.empty() && SkinComponent)
    if (auto* audio = AudioManager::Current())
      audio->PlaySoundDelayed(SkinComponent->GetWrapperSource(), attacks.BackstabSoundKey, attacks.BackstabSoundDelay,
                              1, kSoundPriority);
}

// The victim's entry point. The attacker's side calls it with host true when it owns the victim,
// and otherwise sends the request to the victim's owner.
void CharacterEntity::AffectBackStab(const std::string& sender, engine::Vec3 position, engine::Quat rotation,
                                     int affectIndex, bool host) {
  // A pose that names none (a malformed call from a peer) is dropped.
  if (affectIndex < 0 || affectIndex >= static_cast<int>(CharacterStaticInfo::TimeInBackstabedState.size())) return;
  // The victim is snapped one metre ahead of the attacker with the attacker's rotation before the
  // pose starts, so it stands with its back to the blow.
  if (MovementComponent) {
    MovementComponent->ForceSetPosition(position);
    MovementComponent->ForceSetQuaternion(rotation);
  }
  if (AnimatorComponent) AnimatorComponent->ExecuteBackStabed(affectIndex);
  float length = StateTime(0);
  BeginBackstabPose(length);
  if (!InfoComponent->Sync()) {
    RenderAffectBackstab(sender, affectIndex);
    return;
  }
  // A synced call without host plays only the pose; the lock and the death check are left to the
  // host branch, which also passes the pose on to peers.
  if (!host) {
    RoutinePooler(AffectedBackstabRoutine(affectIndex));
    return;
  }
  RenderAffectBackstab(sender, affectIndex);
  if (StreamComponent) StreamComponent->AffectBackStab(position, rotation, affectIndex);
}

engine::Routine CharacterEntity::AffectedBackstabRoutine(int affectIndex) {
  InfoComponent->CanParry = false;
  if (AnimatorComponent) AnimatorComponent->SetMoveValues(0, 0);
  float length = StateTime(affectIndex);
  co_await AnimationReadyWithin(length);
  if (AnimationReady()) {
    protectBalance = true;
    // Protection ends 0.2 s short of the state's length: 2.8 s for a state of 3. The wait for the
    // animation comes on top of that.
    co_await engine::Seconds(length - 0.2f);
    protectBalance = false;
  }
  InfoComponent->currentlyOnlywalk = false;
}

// The fighting character's part

bool ControllableCharacter::CheckDefineBackstab(std::string& targetGuid) {
  auto* own = SkinComponent ? SkinComponent->GetTransformWrapper() : nullptr;
  if (!own) return false;
  engine::RaycastHit hit;
  // The ray starts one unit above the body's origin, so that it does not run along the ground.
  if (!engine::Physics::Raycast(own->Position() + engine::Vec3(0, 1, 0), own->Forward(), hit,
                                CharacterStaticInfo::BackstabCastRange,
                                engine::LayerMask(CharacterStaticInfo::TargetLayerWrappers)))
    return false;
  auto* object = hit.GetObject();
  auto* body = object ? object->GetComponentInParent<EntityWrapper>() : nullptr;
  if (!body) return false;
  const std::string& guid = body->OwnerGUID;
  // The penalty holds only for the last victim; another one can be struck at once.
  if (guid == prevGuid && currentTimeBackstab > 0) return false;
  auto* victim = EntityManager::Current()->GetCharacterEntity(guid);
  // Finding itself does not count as finding a victim.
  if (!victim || victim == this) return false;
  const auto& info = *victim->InfoComponent;
  if (info.Team == InfoComponent->Team || info.Dodge || victim->dead || info.Invulnerable) return false;
  if (!info.canBackstapable) return false;
  engine::Object& place = body->GetObject();
  engine::Vec3 local = place.InverseTransformPoint(own->Position());
  float scale = place.LocalScale().y;
  // The attacker's place in the victim's space must have a negative z, which is behind it. At
  // scale 1, z of -1.0 with x of 0.3 passes, while z of -0.1 is too close and -1.7 too far; at
  // scale 2 the far limit grows to 3.1.
  if (!(local.z < -kBehindAtLeast && local.z > -kBehindAtMostPerScale * scale && std::fabs(local.x) < kSideAtMost))
    return false;
  // Recorded only after every test has passed, so a refused target does not replace the last
  // victim.
  prevGuid = guid;
  targetGuid = guid;
  return true;
}

// Without a body this is the world origin; TryBackstab cannot get that far, since
// CheckDefineBackstab has already refused.
engine::Vec3 ControllableCharacter::BindPositionBackStab() const {
  auto* own = SkinComponent ? SkinComponent->GetTransformWrapper() : nullptr;
  return own ? own->Position() + own->Forward() : engine::Vec3(0);
}

void ControllableCharacter::ExecuteBackStab(const std::string& targetGuid, int affectIndex) {
  // Taken once, before the pose begins, because the same point serves as the victim's new place
  // and as the point of the blow.
  engine::Vec3 cast = BindPositionBackStab();
  // A victim's state of 3 s lets the next action be queued after 2.1 s.
  writeTimerTreshold[kAttack] = kQueueShare * StateTime(affectIndex);
  CharacterEntity::ExecuteBackStab();
  InfoComponent->CurrentlyEventsLocked = true;
  RoutinePooler(BackstabRoutine(targetGuid, cast));
  auto* victim = EntityManager::Current()->GetCharacterEntity(targetGuid);
  // A victim that has vanished gets no pose, but the attacker's routine is already running and
  // plays on to its own end.
  if (!victim) return;
  auto* own = SkinComponent ? SkinComponent->GetTransformWrapper() : nullptr;
  engine::Quat rotation = own ? own->Rotation() : engine::Quat(1, 0, 0, 0);
  if (victim->Owned())
    victim->AffectBackStab(InfoComponent->GUID, cast, rotation, affectIndex, true);
  else
    victim->StreamComponent->AffectBackStabToOwner(cast, rotation, affectIndex);
}

// The guid is taken by value because the caller's string is gone long before the routine ends.
engine::Routine ControllableCharacter::BackstabRoutine(std::string targetGuid, engine::Vec3 cast) {
  InfoComponent->CanParry = false;
  StopSprint();
  AnimatorAlways(true);
  AnimatorPhysic(true);
  if (AnimatorComponent) AnimatorComponent->SetMoveValues(0, 0);
  // A copy, so that a weapon changed during the waits cannot alter the times of this strike.
  const auto times = InfoComponent->AttackInfo.timeBackstabs;
  // The pose's invulnerability lasts the animation's length from now: past it the backstab is given up unstruck.
  co_await AnimationReadyWithin(AttackerLength(GetWeaponIndex()));
  if (!AnimationReady()) {
    // The unstruck backstab pays no stamina and deals no damage, yet the same victim is still
    // barred for the penalty time.
    currentTimeBackstab = timebackstabPenaly;
    EndStrike();
    co_return;
  }
  float time = 0;
  PayAttack(kBackstabCost);
  protectBalance = true;
  // The clock is not reset between the two loops, so both times count from the start of the
  // animation: with 0.7 and 1.6 the blow falls at 0.7 and the pose holds 0.9 s more.
  while (time <= TimeAt(times, 0, 0.66f)) {
    time += currentFFrame;
    co_await engine::NextPhysicsStep();
  }
  // Clears what the last swing's segment left behind, which would otherwise scale this blow.
  InfoComponent->MultDamage = 1;
  InfoComponent->MultDisbalance = 1;
  SetCustomAttributes(0.2f, 0.4f);
  ExecutePhysDamage(targetGuid, cast, false, true);
  while (time <= TimeAt(times, 1, 3)) {
    time += currentFFrame;
    co_await engine::NextPhysicsStep();
  }
  float extra = kAttackerRecovery;
  while (nextEventPQ == kNone && extra > 0) {
    extra -= currentFFrame;
    if (extra < 0.1f && MovementComponent) MovementComponent->ExecuteB();
    co_await engine::NextPhysicsStep();
  }
  // Looked up again by guid, since the victim may have been removed during the waits.
  if (auto* victim = EntityManager::Current()->GetCharacterEntity(targetGuid);
      victim && victim->StatComponent->Health().Current <= 0)
    DropLockTarget();
  // The penalty runs from the end of the strike, and is set before EndStrike unlocks events so
  // that the next attack already finds it.
  currentTimeBackstab = timebackstabPenaly;
  EndStrike();
}

// Locks the victim's events; AffectedBackstabMainRoutine has three endings, and each of them must
// unlock.
void ControllableCharacter::RenderAffectBackstab(const std::string& sender, int affectIndex) {
  RemoveStackStatusSh(StatusComponent::kStun);
  InfoComponent->CurrentlyEventsLocked = true;
  RoutinePooler(AffectedBackstabMainRoutine(sender, affectIndex));
  // The swing or roll that the blow cut short held the regeneration until its own end, which now never comes: the
  // victim regenerates again, as after a stagger.
  StatComponent->AllFreeze(false);
}

// Holds the victim through the pose and settles its death in two stages, halfway and at the end.
engine::Routine ControllableCharacter::AffectedBackstabMainRoutine(std::string sender, int affectIndex) {
  float length = StateTime(affectIndex);
  float first = length - length * 0.5f, second = length * 0.5f;
  InfoComponent->CanParry = false;
  StopSprint();
  AnimatorAlways(true);
  InfoComponent->currentlyOnlywalk = false;
  if (AnimatorComponent) AnimatorComponent->SetMoveValues(0, 0);
  co_await AnimationReadyWithin(length);
  if (!AnimationReady()) {
    // The state's time has passed in the wait without its animation: what the blow did is settled at once.
    bool killed = CheckDeath();
    if (killed) ExecuteDeathByAffect();
    protectBalance = false;
    InfoComponent->CurrentlyEventsLocked = false;
    InfoComponent->currentlyOnlywalk = false;
    if (killed) ExecuteEntityDeath(sender);
    co_return;
  }
  protectBalance = true;
  WeaponCollisionOff();
  LowerShield();
  co_await engine::Seconds(first);
  // Death is checked once, halfway: a 3 s state checks at 1.5 s. The result is kept, so a killed
  // victim begins its death by affect there but goes through ExecuteEntityDeath only after the
  // second half.
  bool killed = CheckDeath();
  if (killed) ExecuteDeathByAffect();
  co_await engine::Seconds(second);
  if (killed) {
    // Protection and lock are released before the death runs, and the recovery below is skipped.
    protectBalance = false;
    InfoComponent->CurrentlyEventsLocked = false;
    InfoComponent->currentlyOnlywalk = false;
    ExecuteEntityDeath(sender);
    co_return;
  }
  float extra = kVictimRecovery;
  // A survivor recovers for up to 0.5 s, or until an action is queued.
  while (nextEventPQ == kNone && extra > 0) {
    extra -= currentFFrame;
    if (extra < 0.3f && MovementComponent) MovementComponent->ExecuteB();
    co_await engine::NextPhysicsStep();
  }
  protectBalance = false;
  InfoComponent->CurrentlyEventsLocked = false;
  InfoComponent->currentlyOnlywalk = false;
}
