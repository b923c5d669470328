// The fighting character's frame loop, action queue, lock-on, movement input and equipment.
#include "game/entities/controllable_character.hpp"

#include "engine/core/math.hpp"
#include "engine/core/time.hpp"
#include "engine/physics/character_controller.hpp"
#include "game/app/entity_manager.hpp"
#include "game/data/attack/weapon_object.hpp"
#include "game/data/stats/character_static_info.hpp"
#include "game/entities/components/info_component.hpp"
#include "game/entities/components/stat_component.hpp"
#include "game/entities/components/status_component.hpp"
#include "game/entities/components/time_render_component.hpp"
#include "game/motion/animation/animator_component.hpp"
#include "game/motion/animation/iteration_ik.hpp"
#include "game/motion/appearance/entity_wrapper.hpp"
#include "game/motion/cotrollable_movement_component.hpp"
#include "game/motion/skin_component.hpp"
#include "game/online/stream_component.hpp"

// The step length is known from the start: a body whose physics step never runs (a brainless one) still counts the
// time of the routines it is put through.
ControllableCharacter::ControllableCharacter() : currentFFrame(engine::Time::FixedStep()) {}
ControllableCharacter::ControllableCharacter(const std::string& noBody)
    : CharacterEntity(noBody), currentFFrame(engine::Time::FixedStep()) {}

// Wiring

void ControllableCharacter::SetUniqueComponents() {
  auto* controller = SkinComponent ? SkinComponent->GetCharacterController() : nullptr;
  // The centre stays 0 unless the skin supports IK and has a foot solver to supply it.
  float centre =
      SkinComponent && SkinComponent->SupportIK() && SkinComponent->FootIk() ? SkinComponent->FootIk()->minCentr : 0;
  MovementComponent = std::make_shared<CotrollableMovementComponent>(controller, centre);
}

void ControllableCharacter::SubscribeMCFull() {
  // Any other kind of movement component is left unwired, and a null one ends here too.
  auto* mover = dynamic_cast<CotrollableMovementComponent*>(MovementComponent.get());
  if (!mover) return;
  mover->WantFallEvent += engine::Action<>(this, &ControllableCharacter::FallingEvent);
  mover->AnimatorRotRoot += engine::Action<float>(this, &ControllableCharacter::RotationRootByRM);
  mover->RotateWhenMoveDelegate +=
      engine::Action<float>(static_cast<CharacterEntity*>(this), &CharacterEntity::RotateWhenMoving);
  if (AnimatorComponent)
    mover->AnimatorValueChanges +=
        engine::Action<float, float>(AnimatorComponent.get(), &AnimatorComponent::SetMoveValues);
  auto info = InfoComponent;
  mover->ChangeAndLocked = FunctorHandlerStruct<bool>([info] { return info->CurrentlyEventsLocked; });
  mover->WalkLockedEvent = FunctorHandlerStruct<bool>([info] { return info->currentlyOnlywalk; });
  mover->SlowMovement = FunctorHandlerStruct<bool>([info] { return info->Slow; });
  mover->TargetLocked = FunctorHandlerStruct<bool>([info] { return info->TargetLocked; });
  mover->Dodge = FunctorHandlerStruct<bool>([info] { return info->Dodge; });
  // Held weakly, so the mover does not keep the animator alive. Once it is gone the handler
  // answers false; the skin below is treated the same way.
  std::weak_ptr<::AnimatorComponent> animator = AnimatorComponent;
  mover->BlockByRM = FunctorHandlerStruct<bool>([animator] {
    auto live = animator.lock();
    return live && live->BlockByRootMotion;
  });
  std::weak_ptr<::SkinComponent> skin = SkinComponent;
  mover->Renderable = FunctorHandlerStruct<bool>([skin] {
    auto live = skin.lock();
    return live && live->Renderable;
  });
  // The handler keeps the element that is in the slot now. Replacing the entry in
  // `BaseTickElements` later would leave the mover on the old one until it is wired again.
  auto stamina = StatComponent->BaseTickElements[StatComponent::kStamina];
  mover->StaminaTicker = FunctorHandlerClass<BaseTickElement>([stamina] { return stamina; });
  mover->SYNC = FunctorHandlerStruct<bool>([info] { return info->Sync(); });
}

// Frame hooks

int ControllableCharacter::StaminaRegenFromStatuses() {
  // The status sum is in hundredths and comes on top of a base of 5: a sum of 250 gives 2.5 + 5 =
  // 7.5, truncated to 7.
  return engine::TruncToInt(StatusComponent->CollectStaminaRegVal(GetArmorType()) + 5.0f);
}

void ControllableCharacter::ExecuteUpdate(float tickRate) {
  if (destroyed) return;
  // A brainless body does nothing of its own, but the countdowns that end what was done to it still run: a
  // backstab's protection would otherwise last for good.
  if (brainDead) {
    TimeRenderComponent->Render(tickRate);
    return;
  }
  currentTimeBackstab -= engine::Time::DeltaTime();
  TimeRenderComponent->Render(tickRate);
  // Measures how long the current action has run and stays at 0 while there is none;
  // `SetNextEvent` compares it with the action's threshold.
  writeTimer = executionEventPQ != kNone ? writeTimer + tickRate : 0;
  // The rate is written only when the block state flips. A raised shield halves it: a status sum
  // of 750 gives 12.5, or 6.25 while blocking.
  if (recalcStaminaCrunch != InfoComponent->ShieldBlock) {
    float regen = StatusComponent->CollectStaminaRegVal(GetArmorType()) + 5.0f;
    StatComponent->Stamina().SetRegenValue(InfoComponent->ShieldBlock ? regen * 0.5f : regen);
    recalcStaminaCrunch = InfoComponent->ShieldBlock;
  }
  // The stream is used without a null check here and in the methods below, so `SyncedOwner()` may
  // be true only while a stream exists.
  if (SyncedOwner() && MovementComponent) {
    auto* stream = StreamComponent.Get();
    stream->SetTransformValues(MovementComponent->CurrentPosition(), MovementComponent->CurrentRotation());
    if (AnimatorComponent)
      stream->SetAnimatorAxis(AnimatorComponent->getVerticalTilt, AnimatorComponent->getHorizontalTilt);
    auto [centre, height] = MovementComponent->ColliderHeight();
    stream->SetColliderHeight({centre, height});
  }
}

void ControllableCharacter::ExecutePhysic() {
  if (brainDead || !checkerRequired) return;
  if (!dead) StatusComponent->Execute(engine::Time::FixedStep());
  // A status tick can hurt the owner, so its state is checked again before anything else is
  // touched.
  if (destroyed) return;
  currentFFrame = engine::Time::FixedStep();
  if (!falling && MovementComponent) MovementComponent->CheckFalling();
  // An action counts as running only while events are locked. Releasing the lock frees the slot,
  // and a queued action can start in this same step.
  if (!InfoComponent->CurrentlyEventsLocked) executionEventPQ = kNone;
  if (!InfoComponent->Stunned) {
    if (nextEventPQ != kNone && executionEventPQ == kNone) {
      NextEvent();
      // The step that starts an action does nothing more: no movement, no dodge countdown and no
      // base physics.
      return;
    }
    if (MovementComponent) {
      MovementComponent->ExecuteA(currentFFrame);
      MovementComponent->ExecuteB();
    }
  }
  // Counts down even while stunned, unlike the queue and the movement above.
  if (timeAfterDodge > 0) timeAfterDodge -= engine::Time::FixedStep();
  CharacterEntity::ExecutePhysic();
}

// The queue

void ControllableCharacter::SetNextEvent(int code) {
  if (InfoComponent->Stunned) return;
  // A request made too early in a running action is dropped, not delayed. With a threshold of 0.4
  // s, one at 0.3 s is lost and one at 0.5 s is queued. The size checks also guard the lookup, so
  // codes beyond the table skip the window.
  if (code < static_cast<int>(writeTimerTreshold.size()) && executionEventPQ != kNone && executionEventPQ >= 0 &&
      executionEventPQ < static_cast<int>(writeTimerTreshold.size()) &&
      !(writeTimer > writeTimerTreshold[executionEventPQ]))
    return;
  // There is one slot, so a later accepted request replaces an earlier one.
  nextEventPQ = code;
}

void ControllableCharacter::SetEventAttack() {
  // Opens the window at once during a roll, so an attack is accepted as soon as the timer is above
  // 0. The zero stays in the table after this call.
  if (executionEventPQ == kRoll) writeTimerTreshold[kRoll] = 0;
  SetNextEvent(kAttack);
}

void ControllableCharacter::NextEvent() {
  int code = nextEventPQ;
  // Cleared first: the action it starts may queue the next one.
  nextEventPQ = kNone;
  // The new action's input window is measured from its own start.
  writeTimer = 0;
  switch (code) {
    case kAttack: ExecuteAttack(); break;
    case kRoll: ExecuteRoll(); break;
    case kCast: ExecuteCastSpell(latestMetaSpellID, 1.0f, 0, nullptr); break;
    case kParry: Parry(); break;
    case kSpecial: CallSpecialSealed(latestSealedSpell); break;
    default: break;
  }
}

// Movement input and turning

void ControllableCharacter::SetMovementDeltas(float vert, float hor) {
  // Movement input breaks a combo only when nothing is queued or locked, so holding a direction
  // during a chain of attacks does not reset it.
  if (nextEventPQ == kNone && !InfoComponent->CurrentlyEventsLocked) ComboReset(-99);
  if (MovementComponent) MovementComponent->SetMovementDeltas(vert, hor);
}

void ControllableCharacter::ComboReset(double mark) {
  CurrentComboAttack = 0;
  lastAttackTime = mark;
}

void ControllableCharacter::RotateWhenMoving(float angleComparison) {
  CharacterEntity::RotateWhenMoving(angleComparison);
  if (SyncedOwner()) StreamComponent->RotateWhenMoving(angleComparison);
}

// The second argument is 1.5 times the size of the angle and never negative: -40 passes 60.
void ControllableCharacter::RotationRootByRM(float angleComparison) {
  if (AnimatorComponent)
    AnimatorComponent->RotateRoot(angleComparison, 1.5f * std::fabs(angleComparison), InfoComponent->Local);
}

void ControllableCharacter::StopSprint() {
  if (MovementComponent) MovementComponent->Sprint(false);
}

void ControllableCharacter::AnimatorPhysic(bool physics) {
  if (AnimatorComponent) AnimatorComponent->SetAnimationPhysic(physics);
}

void ControllableCharacter::AnimatorAlways(bool always) {
  if (AnimatorComponent) AnimatorComponent->SetAnimationCM(always);
}

void ControllableCharacter::WeaponCollisionOff() {
  if (auto* weapon = Weapon()) weapon->EnableCollision(false);
}

// Lock-on

void ControllableCharacter::LockTarget(engine::Object* target) {
  if (dead) return;
  if (SyncedOwner()) {
    // The target may be a child object such as a lock point, so the owner is looked up through its
    // parents. A null target, or one with no `EntityWrapper` above it, is sent as the fixed
    // marker.
    auto* body = target ? target->GetComponentInParent<EntityWrapper>() : nullptr;
    StreamComponent->SendLockTarget(body ? body->OwnerGUID : std::string("noTm"));
  }
  CharacterEntity::LockTarget(target);
}

// Equipment

SkinWearObject* ControllableCharacter::EquipWear(std::uint32_t id, int state, bool setBonus) {
  SkinWearObject* piece = CharacterEntity::EquipWear(id, state, setBonus);
  if (SyncedOwner()) StreamComponent->SetWear(static_cast<int>(id), state, setBonus);
  return piece;
}

// The order matters: a raised shield is dealt with while the old weapon is still in place, and
// `SubscribeWeapon` comes after the base call because it wires whatever `Weapon()` returns then.
void ControllableCharacter::SetWeapon(std::uint32_t id, int state, bool ignoreAnimator) {
  ComboReset(-9999);
  if (InfoComponent->ShieldBlock) ExecuteBlockShield();
  CharacterEntity::SetWeapon(id, state, ignoreAnimator);
  if (AnimatorComponent) AnimatorComponent->EquipWeapon();
  SubscribeWeapon();
  if (SyncedOwner()) StreamComponent->SetWeapon(static_cast<int>(id), state, ignoreAnimator);
}

void ControllableCharacter::SubscribeWeapon() {
  auto* weapon = Weapon();
  if (!weapon) return;
  weapon->FriendlyTeam(InfoComponent->Team);
  // The wearer's own hit colliders are ignored, so a swing does not strike its owner.
  if (SkinComponent) weapon->SetIgnore(SkinComponent->GetWrapperHitCollisions());
  // Set, not added: an unequip and a new weapon must not report a hit twice.
  engine::Ref<ControllableCharacter> self(this);
  // The callbacks hold a `Ref` instead of a bare `this`, so a hit reported after the character is
  // gone does nothing.
  weapon->CollisedWrapper(
      engine::Action<std::string, engine::Vec3, bool>([self](std::string guid, engine::Vec3 point, bool) {
        if (auto* live = self.Get()) live->ExecutePhysDamage(guid, point, false, false);
      }));
  // This event is appended to, so it is cleared first; wiring the same weapon again would
  // otherwise run `WallBreak` twice for one hit.
  weapon->OnWallBreaked.Clear();
  weapon->OnWallBreaked += [self] {
    if (auto* live = self.Get()) live->WallBreak();
  };
}

void ControllableCharacter::UnEquipWeapon() {
  ComboReset(-9999);
  CharacterEntity::UnEquipWeapon();
  if (SyncedOwner()) StreamComponent->UnEquipWeapon();
}

void ControllableCharacter::UnEquip(int slot) {
  ComboReset(-9999);
  CharacterEntity::UnEquip(slot);
  // Losing the shield ends the block directly, and the next `ExecuteUpdate` of a character with a
  // working brain sees the flag flip and restores full stamina regeneration.
  if (slot == SkinComponent::kShieldSlot) {
    InfoComponent->ShieldBlock = false;
    if (AnimatorComponent) AnimatorComponent->SetLeftArmLayer(0);
  }
  if (SyncedOwner()) StreamComponent->UnEquipWear(slot);
}

void ControllableCharacter::DefenceChanged() {
  if (SyncedOwner()) StreamComponent->SendDefence();
}
