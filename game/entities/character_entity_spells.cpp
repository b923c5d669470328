// Casts as every character entity shows them, and what a release puts into the world: effect objects, hand hit
// boxes, arrows, collision effects and the spell armed for critical hits.
#include "engine/core/log.hpp"
#include "engine/scene/object.hpp"
#include "game/app/entity_manager.hpp"
#include "game/data/attack/weapon_object.hpp"
#include "game/data/pool/entity_objects_system.hpp"
#include "game/data/spells/spells_storage.hpp"
#include "game/entities/area_repetable_hit.hpp"
#include "game/entities/arm_box_behaviour.hpp"
#include "game/entities/character_entity.hpp"
#include "game/entities/components/info_component.hpp"
#include "game/entities/effect_view_component.hpp"
#include "game/entities/nuke_behaviour.hpp"
#include "game/motion/animation/animator_component.hpp"
#include "game/motion/appearance/entity_wrapper.hpp"
#include "game/motion/skin_component.hpp"

namespace {
/// A pooled object of the template when it is of the kind asked; one of another kind goes back at once.
template <class T>
T* PopAs(int templateId) {
  if (templateId < 0) return nullptr;  // the spell names no object for this moment
  auto* pool = EntityObjectsSystem::Current();
  auto* made = pool ? pool->Pop(templateId) : nullptr;
  // The cast of a null pointer is null, so a missing pool and a failed pop end like a wrong kind,
  // but without the warning and the return to the pool.
  auto* kind = dynamic_cast<T*>(made);
  if (made && !kind) {
    engine::Log::Warning("The pooled template {} is not of the kind a release needs", templateId);
    pool->ReturnToPool(made);
  }
  return kind;
}
}  // namespace

// The cast as shown

void CharacterEntity::ExecuteCastSpell(int id, float castSpeed, int, std::shared_ptr<MetaSpell> spell) {
  // A caller that already holds the spell passes it in; the id is looked up only when it does not.
  if (!spell) spell = FetchSpell(id);
  if (!spell) return;
  // A cast object without a template (-1) is none.
  if (spell->WantCastObject && spell->CastTemplateId >= 0) {
    if (auto* effect = PopAs<EffectObject>(spell->CastTemplateId)) {
      effect->SetMasterEntity(this);
      auto* body = Body();
      // The first flag set wins, in the order right hand, left hand, head, body. Without a body
      // there is no anchor.
      engine::Object* anchor = !body                ? nullptr
                               : effect->OnHand     ? body->R_Hand_Anchor.Get()
                               : effect->OnLeftHand ? body->L_Hand_Anchor.Get()
                               : effect->OnHead     ? body->headTransform.Get()
                               : effect->OnBody     ? body->SpineTransform.Get()
                                                    : nullptr;
      if (anchor) {
        effect->SetParent(anchor);
        effect->SetZeroBind();
      } else if (auto* root = SkinComponent ? SkinComponent->GetTransformWrapper() : nullptr) {
        // With no anchor the effect is placed at the root's pose but not parented to it.
        effect->SetPosition(root->Position());
        effect->SetRotation(root->Rotation());
      }
      effect->Enable();
    }
  }
  if (AnimatorComponent) {
    AnimatorComponent->ExecuteCastSpell(spell->IndexAnimation);
    AnimatorComponent->ChangeLeftArmLayerValue(false);
    AnimatorComponent->SetCastSpeed(spell->RequireCastSpeed ? castSpeed : 1);
  }
  // A spell that scales with cast speed divides its manoeuvre time: 1.5 at speed 2 lasts 0.75
  // seconds. A speed of 0 would divide by zero, so it takes the unscaled sum instead, as do spells
  // that do not scale: 0.5 plus 0.25 gives 0.75.
  float length = spell->RequireCastSpeed && castSpeed != 0 ? spell->MoneveurTime / castSpeed
                                                           : spell->CastTime + spell->AfterCastDelay;
  if (auto* pool = EntityObjectsSystem::Current())
    InfoComponent->RoutineAdditiveAnimatorLayer =
        pool->StartRoutine(spell->SpelCastWithWalk ? CastForwardRoutine(length, spell->HideWeapon)
                                                   : CastRoutine(length, spell->HideWeapon));
}

engine::Routine CharacterEntity::CastRoutine(float waitTime, bool hideWeapon) {
  if (hideWeapon) ShowWeapon(false);
  // The weapon comes back only after this wait, so a routine stopped earlier does not reach that
  // step.
  co_await engine::Seconds(waitTime);
  if (hideWeapon) ShowWeapon(true);
}

engine::Routine CharacterEntity::CastForwardRoutine(float waitTime, bool hideWeapon) {
  if (hideWeapon) ShowWeapon(false);
  // The walking cast also holds the forward layer for the same time, and undoes both changes in
  // reverse order.
  if (AnimatorComponent) AnimatorComponent->CastForwardLayer(true);
  co_await engine::Seconds(waitTime);
  if (AnimatorComponent) AnimatorComponent->CastForwardLayer(false);
  if (hideWeapon) ShowWeapon(true);
}

// Releases

EffectObject* CharacterEntity::RealiseSpell(int id, engine::Vec3 position, engine::Quat rotation, int syncIdentificator,
                                            bool host, const std::string& targetGuid) {
  // The id is a pool template id here, not a spell id. Callers get null when no effect of that
  // template can be had.
  auto* effect = PopAs<EffectObject>(id);
  if (!effect) return nullptr;
  // On the host the effect view picks the sync number itself; elsewhere the effect is filed under
  // the number passed in.
  if (host)
    EffectViewComponent->AddToSyncNuke(effect);
  else
    EffectViewComponent->AddToSyncNuke(syncIdentificator, effect);
  effect->Set_MASTER_BEHAVIOUR(host);
  effect->SetMasterEntity(this);
  auto* body = Body();
  // The hand and head cases need a body. Without one, even a hand effect falls to the last branch
  // and uses the position and rotation given.
  if (effect->OnHand && body) {
    effect->SetParent(body->R_Hand_Anchor.Get());
    effect->SetZeroBind();
  } else if (effect->OnLeftHand && body) {
    effect->SetParent(body->L_Hand_Anchor.Get());
    effect->SetZeroBind();
  } else if (effect->OnHead && body) {
    effect->SetParent(body->headTransform.Get());
    effect->SetZeroBind();
    // Only an area held on the head gets its team and collider here, and the effect view keeps
    // hold of it.
    if (auto* area = dynamic_cast<AreaRepetableHit*>(effect)) {
      EffectViewComponent->SetARPH(area);
      area->SetTeam(InfoComponent->Team);
      area->EnableCollider(host);
    }
  } else {
    effect->SetPosition(position);
    effect->SetRotation(rotation);
    if (auto* nuke = dynamic_cast<NukeBehaviour*>(effect)) {
      nuke->EnableCollider_master(host);
      nuke->SetTeam_master(InfoComponent->Team);
      // The target GUID counts only while this entity has a locked target; otherwise it is
      // ignored.
      if (InfoComponent->TargetLocked) nuke->FocusTarget_all(targetGuid);
    }
  }
  // The caster's own hit colliders are handed over before the effect is enabled, so that it does
  // not strike its caster.
  if (SkinComponent) effect->SetIgnore(SkinComponent->GetWrapperHitCollisions());
  effect->Enable();
  if (effect->wantBreakAnim && AnimatorComponent) AnimatorComponent->ExecuteRealiseSpell();
  return effect;
}

void CharacterEntity::ArmRealiseSpell(int id, bool sub, float segmentSyncTime) { MakeArmBox(id, sub, segmentSyncTime); }

ArmBoxBehaviour* CharacterEntity::MakeArmBox(int id, bool sub, float segmentSyncTime) {
  auto* box = PopAs<ArmBoxBehaviour>(id);
  if (!box) return nullptr;
  // The box comes from a pool, so the collider and master flag are reset before anything else is
  // set up.
  box->EnableCollider(false);
  box->masterARMB = false;
  box->SetMasterEntity(this);
  auto* body = Body();
  auto ignore = SkinComponent ? SkinComponent->GetWrapperHitCollisions() : std::vector<engine::Ref<engine::Collider>>{};
  if (body) {
    // For both hands the popped box takes the right hand and its second box the left. The second
    // one needs its own ignore list, team and Enable call, since those made on the main box below
    // are separate.
    if (box->hand == ArmBoxBehaviour::kBothHands) {
      box->SetParent(body->R_Hand_Anchor.Get());
      if (auto* second = box->secondHand.Get()) {
        second->SetParent(body->L_Hand_Anchor.Get());
        if (sub) {
          second->SetIgnore(ignore);
          second->SetTeam(InfoComponent->Team);
        }
        second->Enable();
      }
    } else {
      // Any value other than the left hand ends up on the right.
      box->SetParent(box->hand == ArmBoxBehaviour::kLeftHand ? body->L_Hand_Anchor.Get() : body->R_Hand_Anchor.Get());
    }
  }
  // Only a call with sub set gives the box its ignore list and team.
  if (sub) {
    box->SetIgnore(ignore);
    box->SetTeam(InfoComponent->Team);
  }
  // Bound after the parent is chosen above, since the parent decides where the box sits.
  box->BindPos();
  box->Enable();
  box->SetTime(segmentSyncTime);
  EffectViewComponent->SetArmBox(box);
  return box;
}

void CharacterEntity::PrepareArrow() {
  auto* weapon = Weapon();
  // Here an id of 0 also means no arrow, although PopAs itself would accept it.
  if (!weapon || weapon->SubjectNukeID < 1) return;
  auto* arrow = PopAs<NukeBehaviour>(weapon->SubjectNukeID);
  if (!arrow) return;
  // The arrow waits here until ShotNuke takes it. Its master entity and sync number are not set
  // until then.
  EffectViewComponent->SetCashedNuke(arrow);
  if (auto* body = Body()) arrow->SetParent(body->R_Hand_Anchor.Get());
  if (SkinComponent) arrow->SetIgnore(SkinComponent->GetWrapperHitCollisions());
  arrow->SetTeam_master(InfoComponent->Team);
  arrow->SetLocalFromInfo_all();
  arrow->Enable();
}

// Fires the arrow PrepareArrow left in the hand. The result comes back in syncId: -11 without an
// arrow, the newly given number on the owner, 0 elsewhere. If the owner is given 7, a call with id
// 7 on another client files its arrow under 7 and returns 0.
void CharacterEntity::ShotNuke(engine::Vec3 start, engine::Vec3 look, int id, int& syncId, const std::string& target) {
  auto* arrow = EffectViewComponent->CashedNuke();
  if (!arrow) {
    syncId = -11;
    return;
  }
  arrow->SetMasterEntity(this);
  bool master = Owned();
  arrow->Set_MASTER_BEHAVIOUR(master);
  if (master) {
    syncId = EffectViewComponent->AddToSyncNuke(arrow);
  } else {
    EffectViewComponent->AddToSyncNuke(id, arrow);
    syncId = 0;
  }
  arrow->Enable();
  // Detached from the hand before its pose is set, so the flight starts from the given point and
  // no longer follows the anchor.
  arrow->Unparent_all();
  arrow->SceneObject().SetActive(true);
  arrow->SetPosition(start);
  arrow->SetRotation(engine::Euler(look));
  arrow->SetTeam_master(InfoComponent->Team);
  arrow->EnableCollider_master(true);
  if (InfoComponent->TargetLocked) arrow->FocusTarget_all(target);
  // Only the owner attaches the damage callback, so one shot does not deal its damage again from
  // each client's copy.
  if (master) {
    engine::Ref<CharacterEntity> self(this);
    arrow->SetPrimaryCollised(EffectObject::PrimaryHit([self](EntityWrapper* hit, engine::Vec3 point) {
      // The shooter may be gone by the time the arrow lands, so the reference is resolved at
      // impact, not at the shot.
      auto* live = self.Get();
      if (live && hit) live->ExecutePhysDamage(std::string(hit->OwnerGUID), point, false, false);
    }));
  }
  // The shot arrow belongs to its flight now: the hand holds none.
  EffectViewComponent->ForgetCashedNuke();
}

// Applies the spell whose id and level are stored in the info component, under this entity's GUID
// and team. It neither tests nor clears the CriticalEffect flag. An unknown spell or a null target
// does nothing.
void CharacterEntity::CritEffectTrigger(EntityWrapper* target) {
  auto spell = FetchSpell(InfoComponent->idCrititcalEffect);
  if (!spell || !target) return;
  EntityManager::Current()->ApplyDefinitionSpell(InfoComponent->GUID, InfoComponent->Team,
                                                 InfoComponent->CrititcalEffectLvl, target, spell);
}
