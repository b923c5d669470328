// Casting: the refusal of a silenced cast, the costs, the timed turn and release, and where the effects land.
#include <algorithm>

#include "engine/core/math.hpp"
#include "engine/core/time.hpp"
#include "engine/scene/object.hpp"
#include "game/app/entity_manager.hpp"
#include "game/data/spells/spells_storage.hpp"
#include "game/entities/area_repetable_hit.hpp"
#include "game/entities/arm_box_behaviour.hpp"
#include "game/entities/components/info_component.hpp"
#include "game/entities/components/stat_component.hpp"
#include "game/entities/components/status_component.hpp"
#include "game/entities/controllable_character.hpp"
#include "game/entities/nuke_behaviour.hpp"
#include "game/motion/animation/animator_component.hpp"
#include "game/motion/appearance/entity_wrapper.hpp"
#include "game/motion/movement_component.hpp"
#include "game/motion/skin_component.hpp"
#include "game/online/stream_component.hpp"

namespace {
// A silence stops only spells of its own type, so a physical silence lets a magical spell through.
bool Silenced(const MetaSpell& spell, const InfoComponent& info) {
  return (spell.SpellType == SpellType::Physical && info.PhysicalSilence) ||
         (spell.SpellType == SpellType::Magical && info.MagicalSilence);
}

// Returns exactly three costs, since the callers index them without checking: a list holding only
// 10 becomes 10, 0, 0. The level must already be within the spell's range, which ExecuteCastSpell
// ensures.
std::vector<int> CostsOf(const MetaSpell& spell, int level) {
  std::vector<int> costs = spell.metaSpellLevel[level].Costs;
  costs.resize(3, 0);
  return costs;
}
}  // namespace

void ControllableCharacter::ExecuteCastSpell(int id, float castSpeed, int level, std::shared_ptr<MetaSpell> spell) {
  if (!spell) spell = FetchSpell(id);
  // A spell or level from a peer that names nothing is dropped.
  if (!spell || spell->metaSpellLevel.empty()) {
    CallSuccesfullCast(false);
    return;
  }
  if (Silenced(*spell, *InfoComponent)) {
    CallSuccesfullCast(false);
    return;
  }
  // With five levels, 9 becomes 4 and -1 becomes 0. The test for an empty list has to come first,
  // because clamp needs an upper bound that is not below the lower one.
  level = std::clamp(level, 0, static_cast<int>(spell->metaSpellLevel.size()) - 1);
  executionEventPQ = kCast;
  StopSprint();
  CharacterEntity::ExecuteCastSpell(id, castSpeed, level, spell);
  // A replica goes no further than the base call, so it pays nothing and releases nothing from
  // here.
  if (Replica()) return;
  InfoComponent->RoutineCurrentEvent.Stop();
  InfoComponent->ShieldBlock = false;
  InfoComponent->CurrentlyEventsLocked = true;
  InfoComponent->RoutineCurrentEvent = StartOnRegistry(
      spell->RealiseNukeArea ? MagicalSpellCastRoutine(spell, castSpeed, level) : ArmBoxSpellCastRoutine(spell, level));
}

void ControllableCharacter::PrepareCastSpell(const std::vector<int>& costs) {
  StopSprint();
  InfoComponent->CanParry = false;
  // Freezes just the pools the spell draws on and thaws the rest: costs of 0, 30, 0 freeze only
  // the middle one.
  for (int i = 0; i < 3; ++i) StatComponent->BaseTickElements[i]->freeze = costs[i] > 0;
  AnimatorPhysic(false);
}

void ControllableCharacter::DecreaseCosts(std::vector<int> costs) {
  int mana = costs[1];
  float decrease = static_cast<float>(StatusComponent->CollectDecreaseMpCostPercent_Percent());
  float increase = static_cast<float>(StatusComponent->CollectIncreaseMpCost_Percent());
  // Both percentages are taken from the base cost and truncated separately, so they do not
  // compound. A cost of 50 with 15 percent off and 25 percent on becomes 50 - 7 + 12 = 55.
  costs[1] = mana - engine::TruncToInt(decrease / 100 * static_cast<float>(mana)) +
             engine::TruncToInt(increase / 100 * static_cast<float>(mana));
  StatComponent->DecreaseFull(costs);
}

// Undoes what a cast has locked, frozen or protected, so each routine must end through it. A cast
// stopped midway never gets here, and the action that stopped it has to clear the same state.
void ControllableCharacter::AfterCastSpell() {
  if (MovementComponent) MovementComponent->RecalcAngeComparison();
  protectBalance = false;
  StatComponent->AllFreeze(false);
  InfoComponent->CurrentlyEventsLocked = false;
  InfoComponent->currentlyOnlywalk = false;
  executionEventPQ = kNone;
}

engine::Routine ControllableCharacter::MagicalSpellCastRoutine(std::shared_ptr<MetaSpell> spell, float cspeed,
                                                               int level) {
  auto costs = CostsOf(*spell, level);
  PrepareCastSpell(costs);
  InfoComponent->currentlyOnlywalk = spell->SpelCastWithWalk;
  // Paid before the turn begins, so a cast interrupted before its release has already cost its
  // full price.
  DecreaseCosts(costs);
  CheckStaminaCustomEvent();
  if (InfoComponent->Sync() && StreamComponent) StreamComponent->CastSpell(spell->MetaID, cspeed, level);
  float castTime = spell->CastTime, turnTime = spell->MoneveurTime, rest = spell->CastTime - spell->MoneveurTime;
  // Speed divides the release and turn times: a CastTime of 1 and a MoneveurTime of 1.5 at speed 2
  // become 0.5 and 0.75. A speed of 0 keeps the plain times and avoids a division by zero.
  if (spell->RequireCastSpeed && cspeed != 0) {
    castTime = spell->CastTime / cspeed;
    turnTime = spell->MoneveurTime / cspeed;
    rest = (spell->CastTime - spell->MoneveurTime) + spell->AfterCastDelay / cspeed;
  }
  // Held as a reference that is resolved at the release, because the object may disappear during
  // the steps in between.
  engine::Ref<engine::Object> root(SkinComponent ? SkinComponent->GetTransformWrapper() : nullptr);
  bool released = false;
  for (float t = 0; t < turnTime; t += engine::Time::FixedStep()) {
    // Until this time has passed a hit can still stagger the caster and break the cast.
    protectBalance = t > spell->BeginProtectBalanceTime;
    if (MovementComponent) MovementComponent->LookBySpeed(spell->RotationCurve.Evaluate(t));
    // The flag keeps the release to one step. The test sits inside the turn loop, so the release
    // time must fall before the end of the turn for the spell to land.
    if (t >= castTime && !released) {
      released = true;
      MagicalSpellRealise(spell, root.Get(), level);
    }
    co_await engine::NextPhysicsStep();
  }
  CallSuccesfullCast(true);
  if (rest > 0) co_await engine::Seconds(rest);
  AfterCastSpell();
}

engine::Routine ControllableCharacter::ArmBoxSpellCastRoutine(std::shared_ptr<MetaSpell> spell, int level) {
  bool checkB = CheckArmB(*spell);
  auto costs = CostsOf(*spell, level);
  // Without hit segments the cast follows plain timers. With them, it waits for its animation and
  // opens the box segment by segment.
  if (!spell->useHitInfo) {
    InfoComponent->currentlyOnlywalk = spell->SpelCastWithWalk;
    PrepareCastSpell(costs);
    DecreaseCosts(costs);
    if (InfoComponent->Sync() && StreamComponent) StreamComponent->CastSpell(spell->MetaID, 1, level);
    float castTime = spell->CastTime, turnTime = spell->MoneveurTime;
    // Makes the whole cast last CastTime plus AfterCastDelay: 0.6 and 0.9 with a turn of 1 leave
    // 0.5 to wait. A result of zero or less adds no wait.
    float rest = spell->CastTime + spell->AfterCastDelay - spell->MoneveurTime;
    bool released = false;
    for (float t = 0; t < turnTime; t += engine::Time::FixedStep()) {
      protectBalance = t > spell->BeginProtectBalanceTime;
      if (MovementComponent) MovementComponent->LookBySpeed(spell->RotationCurve.Evaluate(t));
      if (t >= castTime && !released) {
        released = true;
        ArmSpellRealise(checkB, spell, level, turnTime - castTime);
      }
      co_await engine::NextPhysicsStep();
    }
    CallSuccesfullCast(true);
    if (rest > 0) co_await engine::Seconds(rest);
    AfterCastSpell();
    co_return;
  }
  InfoComponent->CanParry = false;
  StopSprint();
  AnimatorAlways(true);
  AnimatorPhysic(!InfoComponent->currentlyOnlywalk);
  if (AnimatorComponent) AnimatorComponent->SetMoveValues(0, 0);
  // The summed length of the segments is the longest the cast will wait for its animation.
  float length = 0;
  for (const HitSegment& segment : spell->hitInfo.HSegments) length += segment.Duration;
  co_await AnimationReadyWithin(length);
  if (!AnimationReady()) {
    // The cast's animation never came in the time its segments would have taken: nothing is paid or released.
    CallSuccesfullCast(false);
    AnimatorAlways(false);
    AnimatorPhysic(false);
    AfterCastSpell();
    co_return;
  }
  if (InfoComponent->Sync() && StreamComponent) StreamComponent->CastSpell(spell->MetaID, 1, level);
  PrepareCastSpell(costs);
  DecreaseCosts(costs);
  // Runs on across all segments while t restarts in each, and ProtectBalanceStartAt is compared
  // with this total. With two segments of 0.5, a start of 0.7 in the second protects from about
  // 0.2 into it.
  float p = 0;
  for (const HitSegment& segment : spell->hitInfo.HSegments) {
    SetCustomAttributes(segment.ShakeDuration, segment.ShakeStrength);
    InfoComponent->MultDamage = segment.multDmg;
    InfoComponent->MultDisbalance = segment.multDsbl;
    protectBalance = false;
    // The box can be gone before its segment ends, so it is resolved again before each use.
    engine::Ref<ArmBoxBehaviour> box;
    bool shot = false;
    for (float t = 0; t <= segment.Duration; t += engine::Time::FixedStep()) {
      CustomRotation(segment.RotationCurve.Evaluate(t));
      if (!shot && t > segment.CollisionTime) {
        box.Reset(ArmSpellRealise(checkB, spell, level, segment.EndCollisionTime - segment.CollisionTime));
        if (auto* live = box.Get()) live->EnableCollider(true, segment.WeaponBoxNumber);
        // Set even when no box was made, so a failed release is not tried again on the next step.
        shot = true;
      }
      // Reached only if the segment lasts longer than its EndCollisionTime. It repeats on the
      // remaining steps.
      if (shot && t > segment.EndCollisionTime)
        if (auto* live = box.Get()) live->EnableCollider(false, segment.WeaponBoxNumber);
      if (!protectBalance && p > segment.ProtectBalanceStartAt) protectBalance = true;
      p += engine::Time::FixedStep();
      co_await engine::NextPhysicsStep();
    }
  }
  float extra = spell->hitInfo.ExtraTimeOut;
  // The recovery ends early as soon as another event is queued.
  while (nextEventPQ == kNone && extra > 0) {
    extra -= engine::Time::FixedStep();
    if (extra < 0.1f && MovementComponent) MovementComponent->ExecuteB();
    co_await engine::NextPhysicsStep();
  }
  CallSuccesfullCast(true);
  AnimatorAlways(false);
  AnimatorPhysic(false);
  AfterCastSpell();
}

// Where a release lands

void ControllableCharacter::MagicalSpellRealise(const std::shared_ptr<MetaSpell>& spell, engine::Object* wrapper,
                                                int level) {
  engine::Quat rotation = MovementComponent ? MovementComponent->GetFromEuler(CorrectXcor()) : engine::Quat(1, 0, 0, 0);
  // Without a wrapper the effect is placed at the origin.
  engine::Vec3 at = wrapper ? wrapper->LocalPosition() : engine::Vec3(0);
  auto* effect = RealiseSpell(spell->RealiseTemplateId, at, rotation, 0, true, lastTargetGuid);
  if (effect && SyncedOwner())
    StreamComponent->RealiseSpell(effect->ID, effect->SceneObject().LocalPosition(), rotation,
                                  effect->SyncIdentificator, lastTargetGuid);
  // A spell that shows nothing when released (a draught, a scroll) still lands: its effects reach the caster's body.
  CastSpellLogic(spell, level, effect);
}

// Decides when the effects land. A Nuke or AreaRepeat spell waits for its effect object to report
// a collision, and lands nothing if that object is null or of another type. Any other spell lands
// at once around the caster.
void ControllableCharacter::CastSpellLogic(const std::shared_ptr<MetaSpell>& spell, int level, EffectObject* effect) {
  engine::Ref<ControllableCharacter> self(this);
  // The collision may come after the caster is gone, so the handler holds a checked reference and
  // then does nothing. Its shared copy of the spell keeps the definition alive until then.
  auto land = [self, spell, level](engine::Vec3 point) {
    if (auto* live = self.Get()) live->SphereCastArea(point, spell, level);
  };
  if (spell->Nuke) {
    if (auto* nuke = dynamic_cast<NukeBehaviour*>(effect)) nuke->OnCollised += land;
  } else if (spell->AreaRepeat) {
    if (auto* area = dynamic_cast<AreaRepetableHit*>(effect)) area->OnCollised += land;
  } else {
    auto* root = SkinComponent ? SkinComponent->GetTransformWrapper() : nullptr;
    SphereCastArea(root ? root->Position() : engine::Vec3(0), spell, level);
  }
}

// Gathers the bodies within the spell's radius and applies the spell to them as one group. The
// caster's GUID and team are read at the moment of landing, unlike in ArmSpellRealise, which fixes
// them at the release.
void ControllableCharacter::SphereCastArea(engine::Vec3 position, const std::shared_ptr<MetaSpell>& spell, int level) {
  auto bodies = SphereCastWrappers(position, spell->Radius);
  std::string caster = InfoComponent->GUID;
  EntityManager::Current()->ApplyDefinitionSpell(caster, InfoComponent->Team, level, bodies, spell);
}

ArmBoxBehaviour* ControllableCharacter::ArmSpellRealise(bool checkB, const std::shared_ptr<MetaSpell>& spell, int level,
                                                        float segmentTime) {
  int templateId = checkB ? spell->RealiseTemplateIdB : spell->RealiseTemplateId;
  auto* box = MakeArmBox(templateId, true, segmentTime);
  // Callers must accept a null result, which means that no box was made and nothing was sent.
  if (!box) return nullptr;
  box->masterARMB = true;
  engine::Ref<ControllableCharacter> self(this);
  std::string caster = InfoComponent->GUID;
  int team = InfoComponent->Team;
  box->OnCollisedWrapper += [self, spell, level, caster, team](EntityWrapper* hit) {
    // A box that outlives its caster still collides but applies nothing.
    if (self.Get() && hit) EntityManager::Current()->ApplyDefinitionSpell(caster, team, level, hit, spell);
  };
  if (SyncedOwner()) StreamComponent->ArmRealiseSpell(box->ID, segmentTime);
  return box;
}
