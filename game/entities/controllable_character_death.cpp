// Death, revival and falling of a fighting character.
#include "engine/core/time.hpp"
#include "game/data/attack/weapon_object.hpp"
#include "game/data/stats/character_static_info.hpp"
#include "game/entities/components/info_component.hpp"
#include "game/entities/components/stat_component.hpp"
#include "game/entities/controllable_character.hpp"
#include "game/motion/animation/animator_component.hpp"
#include "game/motion/movement_component.hpp"
#include "game/motion/skin_component.hpp"
#include "game/online/stream_component.hpp"

// Carries a body through death, revival and falls, each of which stops the current action routine
// before taking over. Death is refused to an invulnerable body unless it is a replica, which
// follows what it is told. Revival refills the body and leaves the waking to a timed routine that
// replicas do not start. A fall runs as a routine that counts the time in the air, applies fall
// damage and then chooses a soft or hard landing. The dead and falling flags tie these paths
// together and are read by the stagger code as well as here.
void ControllableCharacter::EntityDeath(const std::string& sender) {
  if (Replica() || !InfoComponent->Invulnerable) ExecuteEntityDeath(sender);
}

bool ControllableCharacter::CheckDeath() { return StatComponent->Health().Current <= 0; }

void ControllableCharacter::ExecuteEntityDeath(const std::string& sender) {
  if (willbedestroyed) return;
  LockTarget(nullptr);
  protectBalance = false;
  // From here on GettedDamage returns at once, so further hits cannot reach the death rule again.
  InfoComponent->IgnoreIncomeDamage = true;
  falling = false;
  dead = true;
  InfoComponent->RoutineCurrentEvent.Stop();
  // The flags of the statuses that death removes go with them, or a revived body stays stunned or spared.
  auto& info = *InfoComponent;
  info.Stunned = info.PhysicalSilence = info.MagicalSilence = info.Slow = false;
  // Clearing Invulnerable also matters for revival, because Restore refuses to fill a body that
  // still carries it.
  info.Invulnerable = info.HaveReflect = info.CriticalEffect = false;
  auto& health = StatComponent->Health();
  // Both the amount and the rate of regeneration go to zero, so the pool does not climb back while
  // the body lies dead.
  health.SetRegenValue(0);
  health.SetTickRate(0);
  StopSprint();
  info.CurrentlyEventsLocked = true;
  ComboReset(0);
  WeaponCollisionOff();
  if (SkinComponent && SkinComponent->SupportIK()) SkinComponent->ActiveIK(false);
  if (SyncedOwner()) StreamComponent->Death(sender);
  CharacterEntity::ExecuteEntityDeath(sender);
}

void ControllableCharacter::ExecuteRessurection(bool immediately) {
  dead = false;
  InfoComponent->RoutineCurrentEvent.Stop();
  // The fall routine stopped above can no longer clear this flag, and a body left marked as
  // falling would shrug off every stagger.
  falling = false;
  StopSprint();
  InfoComponent->CurrentlyEventsLocked = true;
  CharacterEntity::ExecuteRessurection(immediately);
  // A body just placed has not touched the ground yet; settle it, or its first step would count as a fall.
  if (MovementComponent) MovementComponent->MoveForward(0);
  // A timed revival cannot be hit while it gets up, since GettedDamage turns away hits during
  // Dodge. An immediate one can be hit straight away.
  InfoComponent->Dodge = !immediately;
  std::array<int, 3> full{};
  for (int i = 0; i < 3; ++i) full[i] = StatComponent->BaseTickElements[i]->Max;
  Restore(full);
  auto& balance = StatComponent->Balance();
  // Balance is filled apart from the three pools that Restore receives.
  balance.AddCurrent(balance.Max);
  ComboReset(0);
  StopSprint();
  InfoComponent->CanParry = false;
  AnimatorPhysic(false);
  // A replica takes on the revived state but starts no timer and sends nothing.
  if (Replica()) return;
  InfoComponent->RoutineCurrentEvent = StartOnRegistry(RessurectionRoutine(immediately));
  if (SyncedOwner()) StreamComponent->Ressurection();
}

engine::Routine ControllableCharacter::RessurectionRoutine(bool immediately) {
  if (immediately)
    co_await engine::NextFrame();
  else
    co_await engine::Seconds(CharacterStaticInfo::ResTime);
  Resed();
}

void ControllableCharacter::Resed() {
  CharacterEntity::Resed();
  if (SyncedOwner()) StreamComponent->Resed();
}

void ControllableCharacter::Restore(std::array<int, 3> values) {
  // An invulnerable body is neither refilled nor reported, so callers must clear that flag first.
  if (InfoComponent->Invulnerable) return;
  CharacterEntity::Restore(values);
  if (SyncedOwner()) StreamComponent->ChangedCurrentPercentHp(StatComponent->Health().Percent());
}

// Falling

void ControllableCharacter::FallingEvent() {
  InfoComponent->RoutineCurrentEvent.Stop();
  StopSprint();
  StatComponent->AllFreeze(false);
  InfoComponent->CanParry = false;
  AnimatorAlways(false);
  AnimatorPhysic(false);
  InfoComponent->CurrentlyEventsLocked = true;
  InfoComponent->currentlyOnlywalk = false;
  InfoComponent->Dodge = false;
  ComboReset(0);
  // A fall that cuts an attack leaves neither the blade live nor the balance protected.
  WeaponCollisionOff();
  protectBalance = false;
  InfoComponent->RoutineCurrentEvent = StartOnRegistry(FallingRoutine());
}

engine::Routine ControllableCharacter::FallingRoutine() {
  // Stays set until the landing pause is over, so ExecuteDisbalanced does nothing both in the air
  // and during the landing.
  falling = true;
  StopSprint();
  InfoComponent->CanParry = false;
  AnimatorPhysic(false);
  InfoComponent->ShieldBlock = false;
  InfoComponent->CurrentlyEventsLocked = true;
  Falling();
  if (InfoComponent->Sync() && StreamComponent) StreamComponent->SendFalling();
  float time = 0;
  // The components are tested again on every step because they may be gone after a wait. A body
  // already on the ground skips the loop and lands with a time of 0.
  while (SkinComponent && SkinComponent->GetCharacterController() && MovementComponent &&
         !MovementComponent->IsGround()) {
    // Time is counted in physics steps, so 25 steps of 0.02 make a fall of 0.5 seconds.
    time += engine::Time::FixedStep();
    lastFallTime = time;
    co_await engine::NextPhysicsStep();
    // The locked mover moves nothing: gravity carries the body down until it stands again.
    if (MovementComponent) MovementComponent->MoveForward(0);
  }
  FallDamage(time);
  // Fall damage may have killed the body. Then no landing is played and the lock set by death
  // stays in place.
  if (dead) {
    falling = false;
    co_return;
  }
  // A fall of exactly the medium time already counts as hard.
  if (time < CharacterStaticInfo::Medium_Time_Falling) {
    Landing();
    if (InfoComponent->Sync() && StreamComponent) StreamComponent->SendLanding();
    co_await engine::Seconds(CharacterStaticInfo::After_Land_Time);
  } else {
    HardLanding();
    if (InfoComponent->Sync() && StreamComponent) StreamComponent->HardLanding();
    co_await engine::Seconds(CharacterStaticInfo::After_Hard_Land_Time);
  }
  InfoComponent->CurrentlyEventsLocked = false;
  falling = false;
}
