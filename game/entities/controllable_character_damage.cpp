// Damage intake, shield block, reflection, the death rule and stagger.
#include "engine/core/math.hpp"
#include "game/app/entity_manager.hpp"
#include "game/data/attack/weapon_object.hpp"
#include "game/data/items/meta_item_object.hpp"
#include "game/data/stats/character_calculator.hpp"
#include "game/data/stats/character_static_info.hpp"
#include "game/entities/components/info_component.hpp"
#include "game/entities/components/stat_component.hpp"
#include "game/entities/components/status_component.hpp"
#include "game/entities/controllable_character.hpp"
#include "game/motion/animation/animator_component.hpp"
#include "game/motion/movement_component.hpp"
#include "game/online/stream_component.hpp"

// Turns an incoming hit into lost health, stagger, reflected damage or death. A hit passes the
// shield, the base class, the balance check, reflection and the death test in that order, and a
// synced owner then sends out the health percentage. The stagger value picks a time from four
// bands: 10 or less gives -1 for none, 30 gives the second time and 999 the last. protectBalance
// and falling hold off a new stagger, while flags in InfoComponent decide whether a hit counts at
// all.
float ControllableCharacter::GetTimeDisbalance(float percentIncome) {
  const auto& times = CharacterStaticInfo::DisbalanceTime;
  if (percentIncome <= 10) return -1;
  if (percentIncome <= 24) return times[0];
  if (percentIncome <= 36) return times[1];
  if (percentIncome <= 59) return times[2];
  return times[3];
}

void ControllableCharacter::GettedDamage(const std::string& sender, int damage, int disBalance,
                                         engine::Vec3 closedPoint, bool critical) {
  auto& info = *InfoComponent;
  if (info.IgnoreIncomeDamage || info.Dodge) return;
  bool front = CheckVisiblePoint(closedPoint, 0);
  auto* registry = EntityManager::Current();
  // The guard is tested against where the sender stands, while the stagger direction above uses
  // the point of contact, so the two answers can differ for one hit.
  bool blocked = info.ShieldBlock && CheckVisiblePoint(registry->GetCharacterEntityPosition(sender), 0);
  const auto& shield = info.ShieldInfo;
  // A raised block without a shield (a spell raised it on a shieldless body) blocks nothing.
  if (blocked && shield && shield->MetaItem) {
    int defence = shield->MetaItem->ExcliseveAdditiveStatsValue + StatusComponent->CollectShieldDefence_Val();
    bool doubled = false;
    int cost = CharacterCalculator::CalculateDamage(defence, disBalance, doubled, false);
    StatComponent->Stamina().RemoveCurrent(cost);
    // The shield takes off a truncated share: at 0.5 a hit of 25 loses 12 and 13 passes. The
    // lowered number is also what reflection works from further down.
    damage -= engine::TruncToInt(shield->MetaItem->ExcliseveAdditiveStats * static_cast<float>(damage));
    CharacterEntity::GettedDamage(sender, damage, disBalance, closedPoint, critical);
    // A held guard is staggered only by running out of stamina. The 999 lands in the longest band,
    // and a body without health left is spared the stagger.
    if (StatComponent->Health().Current > 0 && StatComponent->Stamina().Current <= kGuardBreakStamina)
      ExecuteDisbalanced(999, front, false);
  } else {
    CharacterEntity::GettedDamage(sender, damage, disBalance, closedPoint, critical);
    ExecuteDisbalanced(CharacterCalculator::Disbalansirovanie(disBalance, StatComponent->Balance().Max), front, false);
  }
  if (info.HaveReflect) {
    float percent = static_cast<float>(StatusComponent->CollectReflect_Percent(GetArmorType()));
    ExecutePureDamage(sender, engine::TruncToInt(percent / 100.0f * static_cast<float>(damage)));
  }
  // Health is read after the base call and the reflection, and 1 already counts as dead here.
  // Undead status spares the body only together with the Invulnerable flag.
  if (Owned() && StatComponent->Health().Current <= 1 && !(StatusComponent->CollectUndead() && info.Invulnerable))
    EntityDeath(sender);
  if (SyncedOwner()) StreamComponent->ChangedCurrentPercentHp(StatComponent->Health().Percent());
}

void ControllableCharacter::PureDamage(const std::string& sender, int damage) {
  CharacterEntity::PureDamage(sender, damage);
  // An amount of zero or less ends here, with no death test and no health message.
  if (damage <= 0) return;
  if (Owned() && StatComponent->Health().Current <= 1 &&
      !(StatusComponent->CollectUndead() && InfoComponent->Invulnerable))
    EntityDeath(sender);
  if (SyncedOwner()) StreamComponent->ChangedCurrentPercentHp(StatComponent->Health().Percent());
}

void ControllableCharacter::ExecuteDisbalanced(float value, bool forward, bool ignore) {
  // The ignore argument overrides protectBalance but not a stun.
  if ((protectBalance && !ignore) || StatusComponent->CollectStun()) return;
  float time = GetTimeDisbalance(value);
  if (time == -1 || falling) return;
  executionEventPQ = kNone;
  nextEventPQ = kNone;
  InfoComponent->RoutineCurrentEvent.Stop();
  InfoComponent->Dodge = false;
  // The action stopped above may have frozen stamina or other pools, and its own release will not
  // run any more, so they are thawed here.
  StatComponent->AllFreeze(false);
  InfoComponent->CanParry = false;
  StopSprint();
  AnimatorPhysic(false);
  CharacterEntity::ExecuteDisbalanced(time, forward, false);
  InfoComponent->currentlyOnlywalk = false;
  ComboReset(0);
  if (Owned()) InfoComponent->RoutineCurrentEvent = StartOnRegistry(DisbalancedRoutine(time));
  AnimatorAlways(false);
  if (SyncedOwner()) StreamComponent->DisBalanced(time, forward);
}

void ControllableCharacter::LowerShield() {
  if (!InfoComponent->ShieldBlock) return;
  InfoComponent->ShieldBlock = false;
  StatComponent->Stamina().SetRegenValue(StaminaRegenFromStatuses());
  if (AnimatorComponent) AnimatorComponent->ChangeLeftArmLayerValue(false);
  if (InfoComponent->Sync() && StreamComponent) StreamComponent->SendBlock(false);
}

engine::Routine ControllableCharacter::DisbalancedRoutine(float time) {
  InfoComponent->CurrentlyEventsLocked = true;
  StopSprint();
  InfoComponent->CanParry = false;
  AnimatorPhysic(false);
  WeaponCollisionOff();
  LowerShield();
  // Held through the wait, this keeps a second hit from restarting the stagger. If the routine is
  // stopped early the lines after the wait do not run; death and falling clear the flag
  // themselves.
  protectBalance = true;
  co_await engine::Seconds(time);
  protectBalance = false;
  InfoComponent->CurrentlyEventsLocked = false;
}
