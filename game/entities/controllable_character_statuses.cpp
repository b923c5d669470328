// How a fighting character takes statuses: routing to the owner, resistance rolls, control effects and ticks.
#include "engine/core/math.hpp"
#include "engine/core/random.hpp"
#include "engine/scene/object.hpp"
#include "game/app/app_helper.hpp"
#include "game/data/attack/weapon_object.hpp"
#include "game/data/pool/entity_objects_system.hpp"
#include "game/data/spells/spells_storage.hpp"
#include "game/data/stats/character_static_info.hpp"
#include "game/entities/components/info_component.hpp"
#include "game/entities/components/stat_component.hpp"
#include "game/entities/components/status_component.hpp"
#include "game/entities/components/time_render_component.hpp"
#include "game/entities/controllable_character.hpp"
#include "game/entities/effect_object.hpp"
#include "game/entities/effect_view_component.hpp"
#include "game/motion/animation/animator_component.hpp"
#include "game/motion/appearance/entity_wrapper.hpp"
#include "game/motion/movement_component.hpp"
#include "game/motion/skin_component.hpp"
#include "game/online/stream_component.hpp"

namespace {
using SC = StatusComponent;

// The result points into the spell itself, so it stays valid only while something keeps that spell
// alive; callers that pass FetchSpell's result straight in rely on the spell storage holding it. A
// null spell or an index outside either list gives null, which spares callers the bounds checks.
// Level counts from zero: with three levels, 0 to 2 pass and 3 fails.
const SpellDefine* Definition(const std::shared_ptr<MetaSpell>& spell, int indexDefine, int level) {
  if (!spell || level < 0 || level >= static_cast<int>(spell->metaSpellLevel.size())) return nullptr;
  const auto& defines = spell->metaSpellLevel[level].SpellDefine;
  if (indexDefine < 0 || indexDefine >= static_cast<int>(defines.size())) return nullptr;
  return &defines[indexDefine];
}

// These types share one reaction, DefenceChanged, both when a status is approved and when it is
// removed, so a type added here takes effect on both sides. Types 12 to 14 are handled apart in
// DeletedTickStatus.
bool DefenceType(int type) { return type == 5 || type == 6 || type == 8 || type == 9 || type == 10 || type == 11; }
}  // namespace

// The entity's side (every kind)

std::shared_ptr<MetaSpell> CharacterEntity::FetchSpell(int metaSpellID) {
  // A spell's id is its position in the storage's list, so -1 and ids past the end give null, just
  // as an absent storage does.
  auto storage = AppHelper::SpellsStorage();
  if (!storage || metaSpellID < 0 || metaSpellID >= static_cast<int>(storage->Spells.size())) return nullptr;
  return storage->Spells[metaSpellID];
}

// Adds without asking who owns the entity; AddStackStatusSh decides that and calls this on the
// owner.
void CharacterEntity::AddStackStatus(const std::shared_ptr<MetaSpell>& spell, int indexDefine, int level,
                                     const std::string& sender) {
  StatusComponent->AddStackStatus(spell, indexDefine, level, sender);
}

// Finds the definition again from its ids and undoes, type by type, what taking the status had
// set. Ids that name no definition undo nothing.
void CharacterEntity::DeletedTickStatus(int metaId, int indexDefine, int level) {
  const SpellDefine* d = Definition(FetchSpell(metaId), indexDefine, level);
  if (!d) return;
  auto& info = *InfoComponent;
  // A flag another status of its kind still holds stays up.
  auto none = [this](int type) { return !StatusComponent->FindTypeExist(type); };
  for (int type : d->tNumeric) {
    if (DefenceType(type)) {
      DefenceChanged();
    } else if (type == 12 || type == 13 || type == 14) {
      if (SyncedOwner()) DefenceChanged();
    } else if (type >= SC::kStun && type <= SC::kSlow) {
      // The range test counts on the control types lying between kStun and kSlow in numeric order.
      // CriticalAffectEnd makes its own check for remaining statuses, so none is not asked here.
      CriticalAffectEnd(type);
    } else if (type == SC::kUndead) {
      if (none(type)) info.Invulnerable = false;
    } else if (type == SC::kCriticalSpell) {
      if (none(type)) info.CriticalEffect = false;
    } else if (type == SC::kHitSpell) {
      info.HitEffect = false;
    } else if (type == SC::kChanceHitSpell) {
      info.ChanceHitEffect = false;
    } else if (type == SC::kReflect) {
      if (none(type)) info.HaveReflect = false;
    } else if (type == SC::kStaminaRegen) {
      SetStaminaRegen();
    }
  }
}

// Puts a control effect into force once its roll has succeeded. A replica also books the matching
// CriticalAffectEnd after the given time, because NewTickStatus does not run statuses there; the
// other way to the end is DeletedTickStatus.
void CharacterEntity::CriticalAffectBegin(int type, float time) {
  if (Replica()) {
    engine::Ref<CharacterEntity> self(this);
    // The entity may be gone when the timer fires, so the callback keeps a Ref and looks the
    // entity up again instead of capturing this.
    TimeRenderComponent->AddToRender(time, engine::Action<>([self, type] {
                                       if (auto* live = self.Get()) live->CriticalAffectEnd(type);
                                     }));
  }
  auto& info = *InfoComponent;
  switch (type) {
    case SC::kStun:
      // A stun already counted means the lock and marker are taken to be up; going on would cut
      // the action again and replace the marker.
      if (StatusComponent->CollectStun()) return;
      Affected();
      info.Dodge = false;
      info.CurrentlyEventsLocked = true;
      if (AnimatorComponent) {
        AnimatorComponent->SetMoveValues(0, 0);
        AnimatorComponent->ExecuteStun(true);
        AnimatorComponent->ForceDeacreaseMoveValues();
      }
      // A stun can land in the middle of a swing, and a weapon left colliding could still hit
      // while its bearer cannot act.
      if (auto* weapon = Weapon()) weapon->EnableCollision(false);
      BindObjectByAffectType(type);
      break;
    case SC::kPhysicalSilence:
      if (StatusComponent->CollectPhysicalSilence()) return;
      info.PhysicalSilence = true;
      BindObjectByAffectType(type);
      break;
    case SC::kMagicalSilence:
      if (StatusComponent->CollectMagicalSilence()) return;
      info.MagicalSilence = true;
      BindObjectByAffectType(type);
      break;
    case SC::kSlow:
      if (StatusComponent->CollectSlow()) return;
      // A sprint under way is stopped at once. Slow binds no marker, so its end has only the flag
      // to lower.
      if (MovementComponent) MovementComponent->Sprint(false);
      info.Slow = true;
      break;
    case SC::kUndead: info.Invulnerable = true; break;
    case SC::kReflect: info.HaveReflect = true; break;
    default: break;
  }
}

// Each control case first asks whether another status of its kind remains and, if so, leaves
// everything up. With two stuns, the end of the first changes nothing and the end of the second
// unlocks the character. The ending status must therefore be out of the count before this runs, or
// its effect would stay.
void CharacterEntity::CriticalAffectEnd(int type) {
  auto& info = *InfoComponent;
  switch (type) {
    case SC::kStun:
      if (StatusComponent->CollectStun()) return;
      // The lock stays when the entity is invulnerable without an undead status, since that
      // invulnerability comes from elsewhere and its holder may need the lock. Invulnerable
      // through an undead status, or not invulnerable at all, the character is unlocked.
      if (!(info.Invulnerable && !StatusComponent->CollectUndead())) info.CurrentlyEventsLocked = false;
      info.Stunned = false;
      if (AnimatorComponent) AnimatorComponent->ExecuteStun(false);
      EffectViewComponent->RemoveStun();
      ShowWeapon(true);
      break;
    case SC::kPhysicalSilence:
      if (StatusComponent->CollectPhysicalSilence()) return;
      info.PhysicalSilence = false;
      EffectViewComponent->RemoveSilence();
      break;
    case SC::kMagicalSilence:
      if (StatusComponent->CollectMagicalSilence()) return;
      info.MagicalSilence = false;
      EffectViewComponent->RemoveSilence();
      break;
    case SC::kSlow:
      if (!StatusComponent->CollectSlow()) info.Slow = false;
      break;
    case SC::kUndead:
      ShowWeapon(true);
      info.Invulnerable = false;
      break;
    case SC::kReflect: info.HaveReflect = false; break;
    default: break;
  }
}

// Null means that the type has no marker, the pool is absent or the popped object is no
// EffectObject. CriticalAffectBegin ignores the result, so a control effect holds even without its
// marker.
EffectObject* CharacterEntity::BindObjectByAffectType(int type) {
  int templateId = type == SC::kPhysicalSilence  ? CharacterStaticInfo::SilenceEffectF
                   : type == SC::kMagicalSilence ? CharacterStaticInfo::SilenceEffectM
                   : type == SC::kStun           ? CharacterStaticInfo::StunStarsEffect
                                                 : -1;
  if (templateId < 0) return nullptr;
  auto* pool = EntityObjectsSystem::Current();
  auto* effect = pool ? dynamic_cast<EffectObject*>(pool->Pop(templateId)) : nullptr;
  if (!effect) return nullptr;
  // Both silences share one slot, so a newer marker replaces the one already there. Filling the
  // slot before the effect is enabled is fine, because Enable leaves the use count alone.
  if (type == SC::kStun)
    EffectViewComponent->SetStun(effect);
  else
    EffectViewComponent->SetSilence(effect);
  // The marker is not listed as well, because its slot already gives it back when the entity's
  // effects are cleared.
  BindObject(effect, false);
  return effect;
}

// If several placement flags are set, the first in the order right hand, left hand, body, head
// wins.
void CharacterEntity::BindObject(EffectObject* effect, bool unbindedViews) {
  if (!effect) return;
  if (auto* body = Body()) {
    engine::Object* anchor = effect->OnHand       ? body->R_Hand_Anchor.Get()
                             : effect->OnLeftHand ? body->L_Hand_Anchor.Get()
                             : effect->OnBody     ? body->SpineTransform.Get()
                             : effect->OnHead     ? body->headTransform.Get()
                                                  : nullptr;
    if (anchor) {
      effect->SetParent(anchor);
      effect->SetZeroBind();
    } else {
      // An effect with no placement flag, or whose body part is absent, sits at the root of the
      // body.
      effect->SetParent(&body->GetObject());
    }
    effect->Enable();
  }
  // Hit effects have no slot of their own; this list is how ClearEffects finds them.
  if (unbindedViews) EffectViewComponent->AddToUnbindedCollisionEffects(effect);
}

void CharacterEntity::CollisionEffect(int poolId) {
  if (poolId < 0) return;  // the spell names no hit effect
  auto* body = Body();
  // The test stands before the pool is asked, so that no effect is popped and then left unused.
  if (body && body->NotCentrializeLockTarget) return;
  auto* pool = EntityObjectsSystem::Current();
  auto* effect = pool ? dynamic_cast<EffectObject*>(pool->Pop(poolId)) : nullptr;
  BindObject(effect, true);
}

// The fighting character's side

void ControllableCharacter::AddStackStatusSh(std::shared_ptr<MetaSpell> spell, int segment, int level,
                                             const std::string& sender) {
  if (dead || !spell) return;
  // Only the owner applies a status. Any other client sends the spell's ids to the host, and the
  // overload below turns such ids back into a spell.
  if (Owned()) {
    AddStackStatus(spell, segment, level, sender);
    return;
  }
  StreamComponent->SendAddStatusToHost(spell->MetaID, segment, level, sender);
}

void ControllableCharacter::AddStackStatusSh(int metaId, int segment, int level, const std::string& sender) {
  if (dead) return;
  auto spell = FetchSpell(metaId);
  // An id, definition or level from a peer that names nothing is dropped.
  if (!Definition(spell, segment, level)) return;
  // Ownership is decided again in the other overload, so this path cannot apply a status on a
  // client that does not own the character.
  AddStackStatusSh(spell, segment, level, sender);
}

bool ControllableCharacter::AddStun(int power, float time) { return RollResistance(SC::kStun, power, time); }

// Silences and slow come through here and roll against mental resistance; stun has its own.
bool ControllableCharacter::AddMentalD(int type, int power, float time) { return RollResistance(type, power, time); }

// The chance shrinks with the base resistance plus what statuses add. With power 50 and a total
// resistance of 30 the threshold is (110 - 30) * 50 * 0.01 = 40, so a roll of 39 lands and a roll
// of 40 does not. From a resistance of 110 upward the threshold is zero or less, which no roll
// from zero up can beat.
bool ControllableCharacter::RollResistance(int type, int power, float time) {
  bool stun = type == SC::kStun;
  float resist = (stun ? GetStunResist() : GetMentalResist()) +
                 static_cast<float>(stun ? StatusComponent->CollectStunResistance_Val()
                                         : StatusComponent->CollectMentalResistance_Val());
  float threshold = (110 - resist) * static_cast<float>(power) * 0.01f;
  float roll = engine::Random::Value() * 100;
  if (!(roll < threshold)) return false;
  // Raised here because CriticalAffectBegin may return early when a stun is already counted;
  // CriticalAffectEnd lowers it.
  if (stun) InfoComponent->Stunned = true;
  // Type and time are what a replica needs to start the effect and time its end. Slow is left out
  // of this message.
  if (SyncedOwner() && type != SC::kSlow) StreamComponent->ShareCriticalView(type, time);
  CriticalAffectBegin(type, time);
  return true;
}

// Tells whether the status takes hold, and sets the flags it brings. One accepted type is enough
// for true, while a definition without types gives false. Dead characters and replicas refuse
// everything.
bool ControllableCharacter::NewTickStatus(int metaId, int indexDefine, int level) {
  if (dead || metaId == -1 || Replica()) return false;
  const SpellDefine* d = Definition(FetchSpell(metaId), indexDefine, level);
  if (!d) return false;
  auto& info = *InfoComponent;
  // All control types of one definition share this first number as their power. With none the
  // power is 0, so the threshold is 0 and the roll fails.
  int power = d->iNumeric.empty() ? 0 : d->iNumeric[0];
  bool accepted = false;
  for (std::size_t j = 0; j < d->tNumeric.size(); ++j) {
    int type = d->tNumeric[j];
    // Spell types read the number at their own position. With types stun and kHitSpell and numbers
    // 40 and 7, the stun rolls with power 40 and idHitEffect becomes 7.
    int paired = j < d->iNumeric.size() ? d->iNumeric[j] : 0;
    switch (type) {
      case SC::kStun:
      case SC::kPhysicalSilence:
      case SC::kMagicalSilence:
      case SC::kSlow:
        if (type == SC::kStun ? AddStun(power, d->fNumeric) : AddMentalD(type, power, d->fNumeric)) accepted = true;
        break;
      case SC::kUndead:
        info.Invulnerable = true;
        accepted = true;
        break;
      case SC::kCriticalSpell:
        info.CriticalEffect = true;
        info.idCrititcalEffect = paired;
        info.CrititcalEffectLvl = level;
        accepted = true;
        break;
      case SC::kHitSpell:
        info.HitEffect = true;
        info.idHitEffect = paired;
        info.HitEffectLvl = level;
        accepted = true;
        break;
      case SC::kChanceHitSpell:
        info.ChanceHitEffect = true;
        // The same fNumeric that serves control types as a duration is a percentage here.
        info.ChanceHitEffectPercent = d->fNumeric;
        info.ChanceHitEffectId = paired;
        info.ChanceHitEffectLvl = level;
        accepted = true;
        break;
      case SC::kReflect:
        info.HaveReflect = true;
        accepted = true;
        break;
      // Other types are never refused here, so a definition with a failed stun and a defence type
      // is still accepted.
      default: accepted = true; break;
    }
  }
  return accepted;
}

// Applies the consequences that do not depend on a roll. Stun cuts the current action through
// Affected, while silences and slow only reset nextEventPQ and let the action run on.
void ControllableCharacter::ApprouveTickStatus(const std::vector<int>& types, const std::vector<int>&) {
  if (dead) return;
  for (int type : types) {
    if (DefenceType(type)) {
      DefenceChanged();
    } else if (type == SC::kStun) {
      Affected();
      nextEventPQ = kNone;
    } else if (type == SC::kPhysicalSilence || type == SC::kMagicalSilence || type == SC::kSlow) {
      nextEventPQ = kNone;
    } else if (type == SC::kStaminaRegen) {
      SetStaminaRegen();
    }
  }
}

// Types and values are matched by position, and surplus entries of the longer list are ignored.
// The type is used directly as an index into BaseTickElements, so the range check must come before
// the access.
void ControllableCharacter::AddedTickValue(const std::vector<int>& types, const std::vector<int>& values) {
  if (dead || Replica()) return;
  for (std::size_t j = 0; j < types.size() && j < values.size(); ++j) {
    int type = types[j];
    // A negative type is no value of the entity.
    if (type < 0 || type > SC::kStaminaTick) continue;
    // This leaves the whole call, so the pairs that follow are not added either.
    if (InfoComponent->Invulnerable) return;
    StatComponent->BaseTickElements[type]->AddCurrent(values[j]);
    if (type == SC::kHealthTick && SyncedOwner())
      StreamComponent->ChangedCurrentPercentHp(StatComponent->Health().Percent());
  }
}

void ControllableCharacter::RemovedTickValue(const std::string& sender, const std::vector<int>& types,
                                             const std::vector<int>& values) {
  if (dead || Replica()) return;
  std::string from = sender;  // the status may leave the list while this runs
  for (std::size_t j = 0; j < types.size() && j < values.size(); ++j) {
    int type = types[j];
    if (type < 0 || type > SC::kStaminaTick) continue;
    StatComponent->BaseTickElements[type]->RemoveCurrent(values[j]);
    // Only health can kill or is reported to other clients; mana and stamina end here.
    if (type != SC::kHealthTick) continue;
    if (InfoComponent->Invulnerable) return;
    if (StatComponent->Health().Current <= 0) {
      EntityDeath(from);
    } else if (SyncedOwner()) {
      StreamComponent->ChangedCurrentPercentHp(StatComponent->Health().Percent());
    }
  }
}

// Each side lowers its own mana at once; a replica also sends the amount on, since its copy is not
// the one that counts.
void ControllableCharacter::ManaBurn(int amount) {
  StatComponent->Mana().RemoveCurrent(amount);
  if (Replica()) StreamComponent->ManaBurn(amount);
}

// A stun calls Affected from both CriticalAffectBegin and ApprouveTickStatus, so steps added here
// must bear being run twice.
void ControllableCharacter::Affected() {
  CharacterEntity::Affected();
  StatComponent->AllFreeze(false);
  InfoComponent->currentlyOnlywalk = false;
  // What the broken routine held goes with it: a cut fall no longer counts, a cut swing no longer protects.
  falling = false;
  protectBalance = false;
  WeaponCollisionOff();
  // A cut cast reports its failure, so a consumable's listener is neither kept nor paid for.
  CallSuccesfullCast(false);
}
