// The local player's outgoing damage, its side of being hit, and fall damage.
#include <algorithm>
#include <cmath>

#include "engine/core/log.hpp"
#include "engine/core/math.hpp"
#include "engine/physics/physics.hpp"
#include "engine/scene/object.hpp"
#include "game/app/app_helper.hpp"
#include "game/app/entity_manager.hpp"
#include "game/data/attack/weapon_object.hpp"
#include "game/data/spells/spells_storage.hpp"
#include "game/data/stats/character_calculator.hpp"
#include "game/data/stats/character_static_info.hpp"
#include "game/data/texts/localization_storage.hpp"
#include "game/entities/components/info_component.hpp"
#include "game/entities/components/stat_component.hpp"
#include "game/entities/components/status_component.hpp"
#include "game/entities/main_character_entity.hpp"
#include "game/motion/appearance/entity_wrapper.hpp"
#include "game/motion/camera/camera_proccesor.hpp"
#include "game/motion/skin_component.hpp"
#include "game/online/stream_component.hpp"
#include "game/progression/player_entity.hpp"
#include "game/progression/player_entity_operator.hpp"
#include "game/ui/framework/ui_singleton.hpp"
#include "game/ui/hud/game_play_window.hpp"

namespace {
/// The camera shake of a parried blow and of being hit.
constexpr float kParryShakeDuration = 0.2f, kParryShakeStrength = 0.4f, kHitShakeDuration = 0.2f;
/// The stagger value of a parried blow.
constexpr float kParriedStagger = 100;

std::string LocalText(const char* key) {
  auto table = AppHelper::Localization();
  // Without a table the key itself becomes the text, so the caller always has something to show.
  return table ? table->Text(key) : std::string(key);
}

engine::Vec3 BodyPoint(CharacterEntity& target) {
  auto* body = target.SkinComponent ? target.SkinComponent->GetTransformWrapper() : nullptr;
  // The point lies one unit above the wrapper's position, or at (0, 1, 0) when the target has no
  // skin or no wrapper.
  return (body ? body->Position() : engine::Vec3(0)) + engine::Vec3(0, 1, 0);
}
}  // namespace

MainCharacterEntity::ShownHit MainCharacterEntity::ShownHit::Of(CharacterEntity& target) {
  // The flags are copied, so the text still reflects the moment of impact if delivery changes the
  // target's state.
  return {target.InfoComponent->ShieldBlock, target.InfoComponent->Dodge};
}

void MainCharacterEntity::ShowDamageText(ShownHit seen, const std::string& guid, int damage, bool critical, bool mark) {
  auto* hud = UISingleton::Current()->GetWindow<GamePlayWindow>();
  if (!hud) return;
  // A block outranks a dodge, and either one replaces the number and skips the log line. This
  // affects the text only; the damage has been delivered by then.
  if (seen.blocked) {
    hud->ShowDamage(guid, LocalText("userblock"));
  } else if (seen.dodged) {
    hud->ShowDamage(guid, LocalText("usermiss"));
  } else if (mark && critical) {
    engine::Log::Info("the hero's blow lands on {}: {} damage, critical", LoggedName(guid), damage);
    hud->ShowDamage(guid, std::to_string(damage) + "!");
  } else {
    engine::Log::Info("the hero's blow lands on {}: {} damage", LoggedName(guid), damage);
    hud->ShowDamage(guid, damage);
  }
}

void MainCharacterEntity::ExecutePhysDamage(const std::string& ownerGuid, engine::Vec3 closedPoint, bool ignoreShield,
                                            bool forceCrit) {
  CameraProccesor::Current()->ShakeCamera(lastShakeDuration, lastShakeStrenght, 0);
  std::string guid = ownerGuid;  // the sweep's own text may go while the hit is dealt
  auto* target = EntityManager::Current()->GetCharacterEntity(guid);
  // A forced critical gets through invulnerability, but not through the undead status.
  if (!target || (target->InfoComponent->Invulnerable && !forceCrit) || target->StatusComponent->CollectUndead())
    return;
  auto calculator = PlayerEntity::CharacterCalcr;
  if (!calculator) return;
  int weapon = PlayerEntityOperator::GetWeaponType(), armor = PlayerEntityOperator::GetArmorType();
  // The statuses adjust the calculator's rating for the weapon and armor in use, and MultDamage
  // scales it for the attack under way.
  int rating = StatusComponent->CollectPAR(calculator->GetPhysicalAR(InfoComponent->MultDamage),
                                           calculator->GetRunePowerPhys(), weapon, armor);
  bool critical = false;
  // The call also sets critical through its reference argument, and the effect, the stagger and
  // the text below depend on it.
  int damage = calculator->CalculatePDamageMainCharacter(
      target->StatComponent->Defence[0], rating, StatusComponent->CollectPhysicalCritChance_Percent(weapon, armor),
      StatusComponent->CollectPhysicalCritPower_Percent(weapon, armor), critical, forceCrit);
  // A parry turns the blow back on the player: the attacker is staggered, and the return comes
  // before delivery, so the target takes nothing. With ignoreShield set, the parry is not
  // considered.
  if (!ignoreShield && target->InfoComponent->CanParry) {
    CameraProccesor::Current()->ShakeCamera(kParryShakeDuration, kParryShakeStrength, 0);
    ExecuteDisbalanced(kParriedStagger, false, true);
    return;
  }
  // The text is read from the target as the blow meets it, and shown once the blow has landed: a foe that only
  // now turns to fight has its nameplate by then.
  auto seen = ShownHit::Of(*target);
  if (critical && !forceCrit && InfoComponent->CriticalEffect) CritEffectTrigger(target->Body());
  int disBalance = 0;
  if (!forceCrit) {
    // The product is cut to a whole number before a critical doubles it: 10 times 1.25 gives 12,
    // then 24. A forced critical skips this and carries no stagger.
    disBalance = engine::TruncToInt(static_cast<float>(calculator->baseDisbalance) * InfoComponent->MultDisbalance);
    if (critical) disBalance *= 2;
  }
  Deliver(*target, guid, damage, disBalance, closedPoint, critical, false, 0, false);
  ShowDamageText(seen, guid, damage, critical, true);
}

void MainCharacterEntity::ExecutePhysicSpellDamage(const std::string& ownerGuid, int spellDamage, int disbalance,
                                                   int collEffect) {
  SpellHit(ownerGuid, spellDamage, disbalance, collEffect, true);
}

void MainCharacterEntity::ExecuteMagicSpellDamage(const std::string& ownerGuid, int spellDamage, int disbalance,
                                                  int collEffect) {
  SpellHit(ownerGuid, spellDamage, disbalance, collEffect, false);
}

void MainCharacterEntity::SpellHit(const std::string& ownerGuid, int spellDamage, int disbalance, int collEffect,
                                   bool physical) {
  std::string guid = ownerGuid;
  auto* target = EntityManager::Current()->GetCharacterEntity(guid);
  // Unlike a weapon blow, a spell has no forced critical that could get past invulnerability.
  if (!target || target->InfoComponent->Invulnerable || target->StatusComponent->CollectUndead()) return;
  auto calculator = PlayerEntity::CharacterCalcr;
  int damage = 0;
  bool critical = false;
  // A spell without damage, or a player without a calculator, skips the roll but still goes on to
  // delivery, so its stagger and effect can reach the target.
  if (spellDamage != 0 && calculator) {
    int weapon = PlayerEntityOperator::GetWeaponType(), armor = PlayerEntityOperator::GetArmorType();
    if (physical) {
      // The attack multiplier is fixed at 1 here, so MultDamage of a weapon attack does not carry
      // over to spells.
      int rating =
          StatusComponent->CollectPAR(calculator->GetPhysicalAR(1), calculator->GetRunePowerPhys(), weapon, armor);
      damage =
          calculator->CalculatePhysSpellDamageMain(target->StatComponent->Defence[0], rating, spellDamage, critical);
    } else {
      int rating =
          StatusComponent->CollectMAR(calculator->GetMagicalSpellAR(), calculator->GetRunePowerMage(), weapon, armor);
      // Magical hits are set against defence entry 1 and take the crit chance and power collected
      // from the statuses, which the physical branch does not pass on.
      damage = calculator->CalculateMagicSpellDamageMainChCr(
          target->StatComponent->Defence[1], rating, spellDamage, critical,
          StatusComponent->CollectMagicalCritChance_Percent(weapon, armor),
          StatusComponent->CollectMagicalCritPower_Percent(weapon, armor));
    }
  }
  auto seen = ShownHit::Of(*target);
  Deliver(*target, guid, damage, disbalance, BodyPoint(*target), critical, true, collEffect, physical);
  // The mark is given for magical spells only, so a critical physical spell shows its number
  // without the exclamation mark.
  if (damage != 0) ShowDamageText(seen, guid, damage, critical, !physical);
}

// There are three routes. A target that is not local is reached through the stream, a local one
// owned here through the registry, and a local one not owned here through Net_OneSideDamage.
void MainCharacterEntity::Deliver(CharacterEntity& target, const std::string& targetGuid, int damage, int disBalance,
                                  engine::Vec3 point, bool critical, bool spell, int collEffect, bool physicalSpell) {
  auto* registry = EntityManager::Current();
  const std::string sender = InfoComponent->GUID;
  if (InfoComponent->Sync() && StreamComponent && !target.InfoComponent->Local) {
    if (spell)
      StreamComponent->Damage(targetGuid, damage, disBalance, collEffect, point, critical);
    else
      StreamComponent->SimpleDamage(targetGuid, damage, disBalance, point, critical);
    // The real figures have gone out by the stream; the copy on this side only gets a hit of 1
    // with no stagger.
    registry->SetDamage(targetGuid, "", 1, 0, point, critical);
    if (physicalSpell) registry->SetCollisionEffect(targetGuid, collEffect);
  }
  // A target that is not local is finished here. If the player is not syncing either, the hit goes
  // nowhere.
  if (!target.InfoComponent->Local) return;
  if (target.Owned())
    registry->SetDamage(targetGuid, sender, damage, disBalance, point, critical);
  else
    target.Net_OneSideDamage(sender, damage, disBalance, point, critical);
  if (physicalSpell) registry->SetCollisionEffect(targetGuid, collEffect);
}

void MainCharacterEntity::GettedDamage(const std::string& sender, int damage, int disBalance, engine::Vec3 closedPoint,
                                       bool critical) {
  CameraProccesor::Current()->ShakeCamera(kHitShakeDuration, StrenghtShake(disBalance), 0);
  ControllableCharacter::GettedDamage(sender, damage, disBalance, closedPoint, critical);
}

float MainCharacterEntity::StrenghtShake(int disbalance) const {
  // The stagger is weighed against the maximum balance, and the upper bound of each band belongs
  // to it: a result of 15 gives 0.1, one of 16 gives 0.2, and anything above 45 gives 0.4.
  float p = CharacterCalculator::Disbalansirovanie(disbalance, StatComponent->Balance().Max);
  if (p <= 1) return 0;
  if (p <= 15) return 0.1f;
  if (p <= 30) return 0.2f;
  if (p <= 45) return 0.3f;
  return 0.4f;
}

void MainCharacterEntity::FallDamage(double seconds) {
  // Three seconds cost the whole maximum health: with 300 health, 1.5 seconds take 150. The
  // fraction is cut, so 2 seconds with 100 health take 66.
  int damage = engine::TruncToInt(static_cast<double>(StatComponent->Health().Max) * seconds / 3.0);
  GettedDamage("(Main character Entity) - falling", damage, 0, engine::Vec3(0), false);
}

std::vector<engine::Ref<EntityWrapper>> MainCharacterEntity::SphereCastWrappers(engine::Vec3 point, float radius) {
  std::vector<engine::Ref<EntityWrapper>> found;
  // The sphere is swept one unit upwards, and triggers count as hits.
  auto hits = engine::Physics::SphereCastAll(point, radius, engine::Vec3(0, 1, 0), 1,
                                             engine::LayerMask(CharacterStaticInfo::HitBoxLayers),
                                             engine::QueryTriggers::Collide);
  for (auto& hit : hits) {
    auto* object = hit.GetObject();
    // The wrapper is looked for on the direct parent only, so a hit box nested deeper under its
    // body is not found.
    auto* parent = object ? object->Parent() : nullptr;
    auto* body = parent ? parent->GetComponent<EntityWrapper>() : nullptr;
    if (!body) continue;
    // One body can be hit through several hit boxes; keeping it once stops a caller from treating
    // it as several targets.
    bool known = std::any_of(found.begin(), found.end(), [body](const auto& held) { return held.Get() == body; });
    if (!known) found.emplace_back(body);
  }
  return found;
}

bool MainCharacterEntity::CheckArmB(const MetaSpell& spell) {
  auto* weapon = Weapon();
  if (!spell.RequireWeapon || !weapon) return false;
  const auto& types = spell.RequireType;
  auto found = std::find(types.begin(), types.end(), weapon->WeaponType);
  if (found == types.end()) return false;
  // The position in RequireType is also used as the index into UseB, so both lists must keep the
  // same order.
  std::size_t i = static_cast<std::size_t>(found - types.begin());
  return !spell.UseB.empty() && i < spell.UseB.size() - 1 && spell.UseB[i];
}
