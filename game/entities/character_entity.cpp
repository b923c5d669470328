/*
 * Builds, rewires and tears down a character's components, and keeps its equipment, team and sync
 * flag in step with the body it wears. Construction makes the data components; those that depend
 * on the body come from InitComponents, which ReSetWrapperData runs again for a new look.
 * Equipment passes through SkinComponent into InfoComponent, whose weapon, shield and attack set
 * the action code reads. Timed actions are kept as handles in InfoComponent, so that
 * BreakRoutines, Affected and Destroy can cut them short. A character may have no body, so
 * SkinComponent is tested before it is used.
 */
#include "game/entities/character_entity.hpp"

#include "engine/audio/audio_source.hpp"
#include "engine/core/borrowed_list.hpp"
#include "engine/core/log.hpp"
#include "engine/core/time.hpp"
#include "engine/physics/collider.hpp"
#include "engine/scene/object.hpp"
#include "engine/tween/tween.hpp"
#include "game/app/entity_manager.hpp"
#include "game/data/attack/weapon_object.hpp"
#include "game/data/items/meta_item_object.hpp"
#include "game/data/pool/entity_objects_system.hpp"
#include "game/data/stats/character_static_info.hpp"
#include "game/entities/components/cooldown_component.hpp"
#include "game/entities/components/info_component.hpp"
#include "game/entities/components/stat_component.hpp"
#include "game/entities/components/status_component.hpp"
#include "game/entities/components/time_render_component.hpp"
#include "game/entities/effect_view_component.hpp"
#include "game/motion/animation/animator_component.hpp"
#include "game/motion/animation/iteration_ik.hpp"
#include "game/motion/appearance/entity_wrapper.hpp"
#include "game/motion/appearance/skin_wear_object.hpp"
#include "game/motion/camera/camera_proccesor.hpp"
#include "game/motion/cotrollable_movement_component.hpp"
#include "game/motion/movement_component.hpp"
#include "game/motion/skin_component.hpp"
#include "game/online/stream_component.hpp"

CharacterEntity::CharacterEntity() {
  SkinComponent = std::make_shared<::SkinComponent>();
  DefaultConfig();
  // Bound as a method: the call reaches the subclass's override, whenever the trigger fires.
  SkinComponent->DeadTrigger += engine::Action<>(this, &CharacterEntity::ForceDead);
}

// The argument only selects this overload. SkinComponent stays null and no death trigger is bound.
CharacterEntity::CharacterEntity(const std::string&) { DefaultConfig(); }

CharacterEntity::~CharacterEntity() = default;

void CharacterEntity::DefaultConfig() {
  StatComponent = std::make_shared<::StatComponent>();
  InfoComponent = std::make_shared<::InfoComponent>();
  // This runs inside the base constructor, so a virtual call made on the entity from here would
  // still reach CharacterEntity's version, not a subclass's.
  StatusComponent = std::make_shared<::StatusComponent>(this);
  CooldownComponent = std::make_shared<::CooldownComponent>();
  EffectViewComponent = std::make_shared<::EffectViewComponent>();
  TimeRenderComponent = std::make_shared<::TimeRenderComponent>();
  // Holds the place until SetUniqueComponents replaces it with one built on the body's controller.
  MovementComponent = std::make_shared<::MovementComponent>();
  auto& health = StatComponent->Health();
  health.SetRegenValue(0);
  health.SetTickDelayRemove(0);
  auto& mana = StatComponent->Mana();
  mana.SetTickRate(0.5f);
  mana.SetTickDelayRemove(0);
  auto& stamina = StatComponent->Stamina();
  // SetStaminaRegen puts this same 5 back later, so the two values must change together.
  stamina.SetRegenValue(5);
  stamina.SetTickRate(0.1f);
  stamina.SetTickDelayRemove(-0.5f);
}

// Routines

engine::Routine CharacterEntity::StartOnRegistry(engine::Routine routine) {
  return EntityManager::Current()->StartRoutine(std::move(routine));
}

void CharacterEntity::RoutinePooler(engine::Routine routine) {
  // The old action is stopped before its handle is overwritten; afterwards nothing here could
  // reach it to stop it. Roll windows and the bow layer's timer end with it.
  BreakRoutines();
  InfoComponent->RoutineCurrentEvent = StartOnRegistry(std::move(routine));
}

void CharacterEntity::BreakRoutines() {
  InfoComponent->AdditiveRoutineRollCollision.Stop();
  InfoComponent->RoutineAdditiveAnimatorLayer.Stop();
  InfoComponent->RoutineCurrentEvent.Stop();
}

// Set-up

EntityWrapper* CharacterEntity::Body() const { return SkinComponent ? SkinComponent->GetWrapper() : nullptr; }

WeaponObject* CharacterEntity::Weapon() const { return InfoComponent->CashedWeaponObject.Get(); }

void CharacterEntity::InitComponents() {
  // The old movement component is about to be replaced, so its subscriptions are dropped while it
  // can still be reached.
  if (MovementComponent) MovementComponent->UnsubFull();
  AnimatorComponent = std::make_shared<::AnimatorComponent>(SkinComponent ? SkinComponent->GetAnimator() : nullptr);
  SetUniqueComponents();
  // Must follow SetUniqueComponents, which swaps MovementComponent: subscribing earlier would bind
  // to the object being thrown away. The foot IK below is handed to the new one for the same
  // reason.
  SubscribeMCFull();
  if (SkinComponent && SkinComponent->SupportIK() && SkinComponent->FootIk())
    MovementComponent->SetFootIk(SkinComponent->FootIk());
  InfoComponent->HandAudioSource.Reset(SkinComponent ? SkinComponent->GetHandSource() : nullptr);
  // The mask keeps the low 31 bits of the address, so the hash is never negative. It follows the
  // SkinComponent object, and is 0 without one.
  InfoComponent->HashCode = static_cast<int>(reinterpret_cast<std::uintptr_t>(SkinComponent.get()) & 0x7fffffff);
  bool layers = SkinComponent && SkinComponent->LayersAvailable();
  AnimatorComponent->SupportMultyLayers(layers);
  if (layers) AnimatorComponent->WarmUpHandsLayer();
  // A weapon already in hand is kept across a change of look; the body's own weapon is taken only
  // when none is held.
  if (!InfoComponent->CashedWeaponObject && SkinComponent)
    InfoComponent->CashedWeaponObject.Reset(dynamic_cast<WeaponObject*>(SkinComponent->GetCashedWeaponFromWrapper()));
}

namespace {
// Gives 0, a neutral centre, when there is no skin, no IK support or no foot IK, so the movement
// component can be built for such bodies too.
float FootCentre(SkinComponent* skin) {
  if (!skin || !skin->SupportIK() || !skin->FootIk()) return 0;
  return skin->FootIk()->minCentr;
}
}  // namespace

void CharacterEntity::SetUniqueComponents() {
  auto* controller = SkinComponent ? SkinComponent->GetCharacterController() : nullptr;
  MovementComponent = std::make_shared<::MovementComponent>(controller, FootCentre(SkinComponent.get()));
}

void CharacterEntity::ReSetWrapperData(std::shared_ptr<CharacterWrapperData> wrapperData) {
  InfoComponent->RoutineCurrentEvent = engine::Routine();  // forgotten, not stopped
  if (!SkinComponent) return;
  // The new body data must be in place before InitComponents, which reads the animator,
  // controller, audio source and weapon from it.
  SkinComponent->ReSetWrapperData(std::move(wrapperData));
  if (SkinComponent->SupportIK()) SkinComponent->ActiveIK(true);
  InitComponents();
}

void CharacterEntity::LookTarget(engine::Object* target) {
  if (SkinComponent) SkinComponent->LookTarget(target);
}

void CharacterEntity::MakeInfHP() {
  auto& health = StatComponent->Health();
  // The maximum goes up first, so the current value set next does not exceed it.
  health.ChangeMaxValue(99999999);
  health.SetCurrent(99999999);
  health.SetRegenValue(3);
}

void CharacterEntity::SetSide(int team) {
  InfoComponent->Team = team;
  if (SkinComponent && Body()) {
    // Characters of the player's team lose their lock-on collider, the others keep it.
    // ExecuteRessurection applies the same test after a death has switched the collider off.
    SkinComponent->DisableLockCollider(team == EntityManager::PlayerTeam);
    SkinComponent->SetSide(team);
  }
  if (auto* weapon = Weapon()) weapon->FriendlyTeam(team);
}

engine::Object* CharacterEntity::GetLockCollider() {
  auto* collider = SkinComponent ? SkinComponent->LockCollider() : nullptr;
  return collider ? &collider->GetObject() : nullptr;
}

void CharacterEntity::ShowWeapon(bool shown) {
  if (auto* weapon = Weapon()) weapon->Show(shown);
  // Recorded even with no weapon in hand. A stagger or a death reads this flag to decide whether
  // the weapon must be shown again.
  weaponHiden = !shown;
}

// Online and offline play

bool CharacterEntity::Replica() const {
  auto* stream = StreamComponent.Get();
  // A synced entity whose stream is missing is neither a replica nor a synced owner: both tests
  // fail, so Owned() is true and this client decides for it. A true result also proves that the
  // stream exists, which callers rely on when they use it unchecked.
  return InfoComponent->Sync() && stream && !stream->IsMine();
}

bool CharacterEntity::SyncedOwner() const {
  auto* stream = StreamComponent.Get();
  return InfoComponent->Sync() && stream && stream->IsMine();
}

void CharacterEntity::Net_SetStreamComponent(::StreamComponent* stream) {
  // Setting the same stream again must not destroy it, hence the comparison. A null argument
  // destroys the old endpoint and turns syncing off.
  if (auto* previous = StreamComponent.Get(); previous && previous != stream)
    engine::Object::Destroy(&previous->GetObject());
  StreamComponent.Reset(stream);
  InfoComponent->sync = stream != nullptr;
}

void CharacterEntity::Offline_Prepare() { InfoComponent->sync = false; }

// Frame hooks and the end

void CharacterEntity::ExecutePhysic() {
  // A copy, since a weapon's step may change the list, or end this character. It borrows the room kept for every
  // character's step (a step inside this one finds it taken and makes its own), so that nothing of this character is
  // read after its weapons and a crowd's steps read one list's room between them, not a room each.
  static thread_local std::vector<engine::Ref<WeaponObject>> kept;
  engine::BorrowedList<engine::Ref<WeaponObject>> weapons(kept);
  weapons->assign(currentWeaponUpdate.begin(), currentWeaponUpdate.end());
  for (auto& weapon : *weapons)
    if (auto* live = weapon.Get()) live->IUpdate(engine::Time::FixedStep());
}

void CharacterEntity::Destroy() {
  willbedestroyed = true;
  InfoComponent->AdditiveRoutineRollCollision.Stop();
  InfoComponent->RoutineCurrentEvent.Stop();
  InfoComponent->RoutineAdditiveAnimatorLayer.Stop();
  if (SkinComponent && Body()) {
    // The camera's target list is cleared of this body while SkinComponent still exists, since the
    // collider can only be found through it.
    if (auto* lock = GetLockCollider()) CameraProccesor::Current()->RemovePotetialTarget(lock);
    SkinComponent->ReturnUnusedPool();
    // The trigger holds a call bound to this entity, so it is emptied before the skin is let go:
    // whoever else still holds the skin can then no longer call into a dead character.
    SkinComponent->DeadTrigger.Clear();
  }
  EffectViewComponent->Destruct();
  SkinComponent = nullptr;
  currentWeaponUpdate.clear();
  InfoComponent->CashedWeaponObject = nullptr;
  MarkDestroyed();
}

bool CharacterEntity::ChangePositionAndEventsLocked() const { return InfoComponent->CurrentlyEventsLocked; }

// Equipment

int CharacterEntity::GetWeaponIndex() const {
  auto* weapon = Weapon();
  // Whole division groups weapon types by tens: type 23 gives 2. Types below 10 give 0, the same
  // index as bare hands.
  return weapon ? weapon->WeaponType / 10 : 0;
}

SkinWearObject* CharacterEntity::EquipWear(std::uint32_t id, int state, bool setBonus) {
  if (!SkinComponent) return nullptr;
  SkinWearObject* piece = SkinComponent->EquipWear(id);
  if (!piece) return nullptr;
  // Slots 0 to 3 form one set and share a state. With state 5, a piece in slot 2 sets all four to
  // 5 when the bonus holds and all four to 0 when it does not; slots from 4 up take their own
  // state either way.
  if (piece->slotIndex < 4) {
    for (int slot = 0; slot < 4; ++slot) SetWearState(slot, setBonus ? state : 0);
  } else {
    SetWearState(piece->slotIndex, state);
  }
  if (piece->slotIndex == SkinComponent::kShieldSlot) {
    InfoComponent->ShieldSoundKey = piece->ShieldSoundKey;
    auto* weapon = Weapon();
    SkinComponent->ArmShield(weapon && weapon->CustomMark);
    auto shield = std::make_shared<ItemContainer>(id);
    shield->State = state;
    // ExecuteBlock refuses to raise a block while this is null, and GettedDamage picks the
    // shield's hit effect from it.
    InfoComponent->ShieldInfo = shield;
  }
  return piece;
}

void CharacterEntity::SetWearState(int slot, int state) {
  if (SkinComponent) SkinComponent->SetWearState(slot, state);
}

void CharacterEntity::SetShieldInfo(ItemRef shield) { InfoComponent->ShieldInfo = std::move(shield); }

void CharacterEntity::SetCheckMetaID(std::uint32_t id) { InfoComponent->CashedMetaIDPayment = id; }

void CharacterEntity::SetWeaponState(int state) {
  if (auto* weapon = Weapon()) weapon->SetEnchantValue(state, CharacterStaticInfo::GetEnchantColorW(state));
}

void CharacterEntity::SetWeapon(std::uint32_t id, int state, bool ignoreAnimator) {
  if (!SkinComponent) return;
  // Null when the id yields no weapon object; the rest then treats the character as bare-handed,
  // with index 0.
  auto* weapon = dynamic_cast<WeaponObject*>(SkinComponent->SetWeapon(id));
  InfoComponent->CashedWeaponObject.Reset(weapon);
  currentWeaponUpdate.clear();
  // Every weapon linked to the held one gets its own physics step, so the whole chain is listed,
  // not just its head.
  if (weapon)
    for (auto* link : weapon->Chain()) currentWeaponUpdate.emplace_back(link);
  // The weapon built into the body is hidden so that two are not seen at once, unless it is the
  // very one just equipped.
  if (auto* own = dynamic_cast<WeaponObject*>(SkinComponent->GetCashedWeaponFromWrapper()); own && own != weapon)
    own->Show(false);
  int index = GetWeaponIndex();
  const auto& sets = CharacterStaticInfo::AttacksInfo;
  // An index beyond the table leaves the previous attack set in place.
  if (index < static_cast<int>(sets.size())) InfoComponent->AttackInfo = sets[index];
  if (!ignoreAnimator) SkinComponent->ChangeAnimationRuntimeController(index);
  SkinComponent->ArmShield(weapon && weapon->CustomMark);
  bool layers = SkinComponent->LayersAvailable();
  if (AnimatorComponent) {
    AnimatorComponent->SupportMultyLayers(layers);
    if (layers) AnimatorComponent->WarmUpHandsLayer();
  }
  // Works on the weapon cached above, so it has to come after that has been set.
  SetWeaponState(state);
}

void CharacterEntity::UnEquipWeapon() {
  if (!SkinComponent) return;
  SkinComponent->UnEquipWeapon();
  // The pooled weapons went back: nothing of them is advanced any more.
  currentWeaponUpdate.clear();
  auto* own = dynamic_cast<WeaponObject*>(SkinComponent->GetCashedWeaponFromWrapper());
  // Bare hands fall back to the body's built-in weapon, or to null when it has none.
  InfoComponent->CashedWeaponObject.Reset(own);
  if (own) own->Show(true);
  if (!CharacterStaticInfo::AttacksInfo.empty()) InfoComponent->AttackInfo = CharacterStaticInfo::AttacksInfo[0];
  SkinComponent->ChangeAnimationRuntimeController(0);
  SkinComponent->ArmShield(false);
  SubscribeWeapon();
}

void CharacterEntity::UnEquip(int slot) {
  if (!SkinComponent) return;
  // Taking off one piece of the set breaks the bonus, so all four states go to 0, not only that of
  // the emptied slot.
  if (slot <= 3)
    for (int i = 0; i < 4; ++i) SetWearState(i, 0);
  SkinComponent->UnEquipWear(slot);
}

// Small shared pieces

void CharacterEntity::FadeHandAudio() {
  auto* source = InfoComponent->HandAudioSource.Get();
  if (!source) return;
  // The tween can outlive the audio source, so its callbacks hold a reference they test on each
  // call instead of the bare pointer.
  engine::Ref<engine::AudioSource> target(source);
  engine::Tweens::To([target] { return target ? target->Volume() : 0.0f; },
                     [target](float volume) {
                       if (target) target->SetVolume(volume);
                     },
                     0.0f, kHandAudioFade)
      .SetTarget(*source);
}

void CharacterEntity::ShowPooled(int poolId, engine::Vec3 point) {
  auto* pool = EntityObjectsSystem::Current();
  auto* effect = pool ? pool->Pop(poolId) : nullptr;
  if (!effect) return;
  // Placed before it is enabled, so the effect does not start where it was last used.
  effect->SceneObject().SetPosition(point);
  effect->Enable();
}

bool CharacterEntity::CheckVisiblePoint(engine::Vec3 point, float offset) const {
  auto* transform = SkinComponent ? SkinComponent->GetTransformWrapper() : nullptr;
  if (!transform) return false;
  // Only depth along the body's forward axis counts, not the sideways angle: with offset 0, a
  // point at local z 2 passes however far to the side it lies, and one at z -1 fails.
  return transform->InverseTransformPoint(point).z > offset;
}

void CharacterEntity::CurrentHpChange(float percent) { StatComponent->Health().SetPercentValue(percent); }

void CharacterEntity::IgnoreDamage() { InfoComponent->IgnoreIncomeDamage = true; }

void CharacterEntity::SetStaminaRegen() { StatComponent->Stamina().SetRegenValue(5); }

void CharacterEntity::RemoveStackStatusSh(int type) {
  // Without this test, the owner would send the other clients a removal of a status that is not
  // there.
  if (!StatusComponent->FindTypeExist(type)) return;
  if (SyncedOwner()) StreamComponent->ShareRemove(type);
  StatusComponent->RemoveByType(type);
}

void CharacterEntity::Affected() {
  // A routine stopped here never reaches its own closing lines, so the parry flag and the
  // animation physics that ParryWindowRoutine would have reset are reset by hand below.
  BreakRoutines();
  StatComponent->Stamina().Freeze(false);
  InfoComponent->CanParry = false;
  if (MovementComponent) MovementComponent->Sprint(false);
  if (AnimatorComponent) {
    AnimatorComponent->SetAnimationPhysic(false);
    AnimatorComponent->SetAnimationCM(false);
  }
  if (InfoComponent->ShieldBlock) {
    // The arm layer is lowered together with the flag, as ExecuteBlock does, so the pose and the
    // blocking rule agree.
    InfoComponent->ShieldBlock = false;
    if (AnimatorComponent) AnimatorComponent->ChangeLeftArmLayerValue(false);
  }
}
