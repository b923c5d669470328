/*
 * Carries a projectile through one pooled use: Enable resets it, FixedMove flies it until a hit,
 * Disable strips it for the next use. On the master, a trigger entry is examined, raised to the
 * caster's callbacks and passed to Final_Send, which tells the copies and then runs the same
 * Final_Recieved they run. MasterStep afterwards counts the remaining time down and returns the
 * object to the pool. A beam has no flight: Enable places its far end and enters the post-hit
 * phase at once.
 */
#include "game/entities/nuke_behaviour.hpp"

#include "engine/animation/animation.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/core/time.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/physics.hpp"
#include "engine/render/particle_system.hpp"
#include "game/app/entity_manager.hpp"
#include "game/entities/character_entity.hpp"
#include "game/motion/appearance/entity_wrapper.hpp"
#include "game/motion/audio/audio_manager.hpp"
#include "game/motion/skin_component.hpp"

namespace {
/// The impact sound's priority.
constexpr int kImpactPriority = 128;
/// A beam shorter than this takes its authored far end.
constexpr float kShortestBeam = 0.1f;
/// How far an arrow that sticks in a body stands out of it.
constexpr float kStickOut = 1;
/// A hit GUID this short names nobody ("_").
constexpr std::size_t kNoGuidLength = 1;

/// The spine of the body of the entity with that GUID, when it has both.
engine::Object* SpineOf(const std::string& guid) {
  auto* entity = EntityManager::Current()->GetCharacterEntity(guid);
  if (!entity || !entity->SkinComponent) return nullptr;
  auto* body = entity->SkinComponent->GetWrapper();
  return body ? body->SpineTransform.Get() : nullptr;
}
}  // namespace

// Run-time state such as flyingTime and lifesec is not visited; Enable sets it anew for each use.
void NukeBehaviour::Fields(engine::FieldVisitor& v) {
  CollisionEffect::Fields(v);
  v("hasChilds", hasChilds);
  v("childColls", childColls);
  v("flyingCurve", flyingCurve);
  v("snaryadSpeed", snaryadSpeed);
  v("speedDovodka", speedDovodka);
  v("masterFocus", masterFocus);
  v("skvoznoy", skvoznoy);
  v("reactAfterCollised", reactAfterCollised);
  v("castPoint", castPoint);
  v("repeatTime", repeatTime);
  v("lifeTimeAfterCollised", lifeTimeAfterCollised);
  v("forcePool", forcePool);
  v("requirePlayFull", requirePlayFull);
  v("WantParenting", WantParenting);
  v("requireWorldRotationZero", requireWorldRotationZero);
  v("requireOnlyYRotation", requireOnlyYRotation);
  v("NukeStoppedAfterEnable", NukeStoppedAfterEnable);
  v("collised", collised);
  v("customAnimation", customAnimation);
  v("c_an", c_an);
  v("RaycastPointForB", RaycastPointForB);
  v("PointA", PointA);
  v("PointB", PointB);
  v("maxRange", maxRange);
  v("physMask", physMask);
  v("affectRaycast", affectRaycast);
  v("defaulBLocalpostion", defaulBLocalpostion);
}

void NukeBehaviour::SetLocalFromInfo_all() {
  SceneObject().SetLocalPosition(handLocalPosition);
  SceneObject().SetLocalRotation(quatRotation);
}

// Ends the hold that Enable began: until stopppped is cleared, FixedMove returns before any
// flight.
void NukeBehaviour::Unparent_all() {
  if (NukeStoppedAfterEnable) stopppped = false;
  SceneObject().SetParent(nullptr, true);
}

void NukeBehaviour::EnableCollider_master(bool enabled) {
  // A beam's collider is left as it is; Final_Recieved and Disable make the same exception.
  if (RaycastPointForB) return;
  if (auto* collider = nukeCollider.Get()) collider->SetEnabled(enabled);
}

// Homing aims at the spine, so an entity without a skin or body is not taken as a target and an
// earlier target stays in force.
void NukeBehaviour::FocusTarget_all(const std::string& targetGuid) {
  if (!EntityManager::Current()->ENTITY_EXIST(targetGuid)) return;
  auto* spine = SpineOf(targetGuid);
  if (!spine) return;
  targetTransfrom.Reset(spine);
  targetFocus = true;
}

void NukeBehaviour::QuickLookOnTarget_all(const engine::Vec3& forward) {
  SceneObject().SetLocalRotation(engine::LookRotation(forward));
}

// MasterStep ends a use here when lifesec runs out, and ReadyToPool_all comes here too, so an
// override changes both.
void NukeBehaviour::Freezee_all() {
  Unregister();
  ReturnToPool();
}

// Tests only the sign of local z: a point at (5, 0, 1) counts as in front, one at (0, 0, -1) does
// not.
bool NukeBehaviour::CheckVisiblePoint_all(const engine::Vec3& point) const {
  return SceneObject().InverseTransformPoint(point).z > 0;
}

void NukeBehaviour::SetLocalPosition_all(const engine::Vec3& pos) { SceneObject().SetLocalPosition(pos); }

void NukeBehaviour::Enable() {
  // An arrow held in the hand waits from here until Unparent_all.
  if (NukeStoppedAfterEnable) stopppped = true;
  stopped = false;
  wantToDisableFull = false;
  SetPrimaryCollised(nullptr);
  flyingTime = 0;
  currentLTAfterCollised = lifeTimeAfterCollised;
  SceneObject().SetLocalScale(engine::Vec3(1));
  // MasterStep counts this down only after a hit, so the full lifeTime is still left when the
  // post-hit phase begins.
  lifesec = lifeTime;
  if (requireWorldRotationZero) SceneObject().SetRotation(engine::Quat(1, 0, 0, 0));
  if (requireOnlyYRotation) SceneObject().SetLocalEulerAngles({0, SceneObject().LocalEulerAngles().y, 0});
  if (customAnimation)
    if (auto* animation = c_an.Get()) animation->Play();
  if (MASTER_BEHAVIOUR) {
    cashedGuids.clear();
    if (hasChilds)
      for (auto& child : childColls)
        if (auto* object = child.Get()) object->SetActive(true);
    if (RaycastPointForB) PlaceBeamEnd();
  }
  EffectObject::Enable();
  moveOut = false;
}

// Casts a ray from PointA along its forward direction, shifted by affectRaycast. With maxRange 50,
// a wall 12 units away puts PointB on the wall, and a miss puts it at defaulBLocalpostion; with
// maxRange 0.05 no ray is cast and the default is used.
void NukeBehaviour::PlaceBeamEnd() {
  auto* start = PointA.Get();
  auto* end = PointB.Get();
  if (!start || !end) return;
  engine::RaycastHit hit;
  const bool struck =
      maxRange >= kShortestBeam && engine::Physics::Raycast(start->Position(), start->Forward() + affectRaycast, hit,
                                                            maxRange, static_cast<engine::LayerMask>(physMask));
  // Set in world space, then read back as a local position, because both CustomBind_Recieved and
  // the message to the copies take a local one here.
  if (struck) end->SetPosition(hit.point);
  const engine::Vec3 local = struck ? end->LocalPosition() : defaulBLocalpostion;
  CustomBind_Recieved(local, false);
  if (auto* master = masterEntity.Get(); master && IsSynced())
    master->Effect_CustomBind_Send(SyncIdentificator, end->LocalPosition(), false);
}

// While held, only RunAfterRelease runs, not even the base class's step. A copy just flies until
// an event stops it; the timers after a hit belong to the master.
void NukeBehaviour::FixedMove() {
  RunAfterRelease();
  if (stopppped) return;
  if (MASTER_BEHAVIOUR) {
    MasterStep();
  } else if (!stopped && !wantToDisableFull) {
    Flight();
  }
  EffectObject::FixedMove();
}

// After a hit there are two phases. With reactAfterCollised, OnCollised is raised again about
// every repeatTime until currentLTAfterCollised is used up, so with the defaults every 0.5 seconds
// for 5 seconds. Then, or at once without that flag, lifesec runs down and the projectile is
// pooled.
void NukeBehaviour::MasterStep() {
  const float step = engine::Time::FixedStep();
  if (wantToDisableFull) {
    if (reactAfterCollised) {
      currentLTAfterCollised -= step;
      if (currentLTAfterCollised > 0) {
        currentRepeatTime -= step;
        if (currentRepeatTime <= 0) {
          currentRepeatTime = repeatTime;
          OnCollised(castPoint ? castPoint->Position() : SceneObject().Position());
        }
        // Keeps lifesec untouched while the repeated hits go on.
        return;
      }
    }
    lifesec -= step;
    if (lifesec <= 0) Freezee_all();
    return;
  }
  if (!stopped) Flight();
}

void NukeBehaviour::Flight() {
  const float step = engine::Time::FixedStep();
  engine::Object& self = SceneObject();
  flyingTime += step;
  // The curve is read at the elapsed share of lifeTime: 1 second into a lifeTime of 4 reads it at
  // 0.25.
  const float rise = flyingCurve.Evaluate(flyingTime / lifeTime);
  // A rise of 0.2 at speed 15 gives 15 units per second forward and 3 upward.
  self.SetLocalPosition(self.LocalPosition() + (self.Forward() + self.Up() * rise) * snaryadSpeed * step);
  if (!targetFocus) return;
  auto* target = targetTransfrom.Get();
  if (!target) {
    // The target object is gone; the flight goes on straight.
    targetFocus = false;
    return;
  }
  // A target behind is not turned to in this step, but targetFocus stays set, so homing resumes if
  // it comes in front again.
  if (!CheckVisiblePoint_all(target->Position())) return;
  const engine::Vec3 from = masterFocus ? masterFocus->Position() : self.Position();
  const engine::Vec3 toward = target->Position() - from;
  // A zero vector has no direction for LookRotation to use.
  if (engine::Magnitude(toward) <= 0) return;
  // Closes a share of the remaining angle each step: with a step of 0.02 seconds and speedDovodka
  // 1, that is 2%.
  self.SetRotation(engine::Slerp(self.Rotation(), engine::LookRotation(toward), step * speedDovodka));
}

// Decides what one entry sets off. With pc set, only a body is reported, to primaryCollised.
// Otherwise OnCollised is raised, unless reactAfterCollised leaves that to MasterStep. A
// non-piercing hit then ends the flight through Final_Send.
void NukeBehaviour::TriggerEntered(engine::Collider& col) {
  // A stopped projectile has switched its triggers off; entries still queued from the same step are stale.
  if (!MASTER_BEHAVIOUR || stopped || wantToDisableFull) return;
  const Entry entry = Examine(col, FriendlyTeam);
  if (!entry.react) return;
  const engine::Vec3 point = col.GetObject().Position();
  // Taken before the callbacks run, to be compared after them.
  const std::uint32_t use = UseCount();
  if (pc) {
    if (entry.body) primaryCollised(entry.body, point);
  } else if (!reactAfterCollised) {
    if (skvoznoy) {
      // Something without a body, such as scenery, stops even a piercing shot.
      if (!entry.body) return Final_Send(SceneObject().Position(), "_");
      HitGUID_master(entry.body->OwnerGUID, point);
    } else {
      OnCollised(point);
    }
  }
  // A callback may have ended this use of the projectile.
  if (skvoznoy || UseCount() != use) return;
  Final_Send(SceneObject().Position(), entry.body ? entry.body->OwnerGUID : "_");
}

void NukeBehaviour::HitGUID_master(const std::string& guid, const engine::Vec3& point) {
  // One character can enter through several colliders or child triggers; its GUID is noted before
  // the callback, so it is hit once per use.
  if (std::find(cashedGuids.begin(), cashedGuids.end(), guid) != cashedGuids.end()) return;
  cashedGuids.push_back(guid);
  if (MASTER_BEHAVIOUR) OnCollised(point);
}

void NukeBehaviour::Final_Send(const engine::Vec3& pos, const std::string& guid) {
  if (!MASTER_BEHAVIOUR) return;
  // Sent before any pooling, because Disable clears masterEntity.
  if (auto* master = masterEntity.Get(); master && IsSynced()) master->Effect_Final_Send(SyncIdentificator, pos, guid);
  const std::uint32_t use = UseCount();
  if (forcePool) {
    ReturnToPool();
  } else {
    wantToDisableFull = true;
  }
  if (UseCount() != use) return;  // pooled: the hit's show is over with it
  if (requirePlayFull && SceneObject().ActiveInHierarchy()) {
    Unregister();
    moveOut = true;
  }
  Final_Recieved(SceneObject().Position(), guid);
}

// Runs on the master and on the copies. Without WantParenting the projectile is moved to the
// reported point, which brings a copy to where the master's flight ended. With it, "_" leaves the
// projectile where it is.
void NukeBehaviour::Final_Recieved(const engine::Vec3& pos, const std::string& guid) {
  if (!RaycastPointForB)
    if (auto* collider = nukeCollider.Get()) collider->SetEnabled(false);
  stopped = true;
  if (auto* source = audioSource.Get())
    AudioManager::Current()->PlaySoundDelayed(source, enableSoundCollised, enableSoundCollisedDelay, 1,
                                              kImpactPriority);
  if (!requirePlayFull)
    if (auto* particles = pSystem.Get()) particles->GetObject().SetActive(false);
  if (!WantParenting) {
    SetPosition(pos);
  } else if (guid.size() > kNoGuidLength) {
    StickInto(guid);
  }
  if (auto* impact = collised.Get(); impact && !forcePool) {
    impact->GetObject().SetActive(true);
    impact->Play(true);
  }
}

// Turns toward the spine, moves onto it, then backs off along its own forward axis. An arrow at
// (0, 1, 4) with the spine at (0, 1, 10) ends at (0, 1, 9). The turn must come before the move,
// while the two still lie apart.
void NukeBehaviour::StickInto(const std::string& guid) {
  auto* spine = SpineOf(guid);
  if (!spine) return;
  engine::Object& self = SceneObject();
  const engine::Vec3 toward = spine->Position() - self.Position();
  if (engine::Magnitude(toward) > 0) self.SetRotation(engine::LookRotation(toward));
  self.SetParent(spine, true);
  self.SetLocalPosition(engine::Vec3(0));
  self.SetPosition(self.Position() - self.Forward() * kStickOut);
}

void NukeBehaviour::CustomBind_Recieved(const engine::Vec3& pos, bool worldPos) {
  // Stops Flight on every side; on the master it also starts the countdown in MasterStep.
  wantToDisableFull = true;
  if (auto* end = PointB.Get()) {
    if (worldPos) {
      end->SetPosition(pos);
    } else {
      end->SetLocalPosition(pos);
    }
  }
  if (auto* impact = collised.Get()) {
    impact->GetObject().SetActive(true);
    impact->Play(true);
  }
}

// Also run on copies through Disable_Recieved; only a synced master passes the event on, so a copy
// does not echo it.
void NukeBehaviour::Disable() {
  if (auto* animation = c_an.Get()) animation->Stop();
  for (auto& child : childColls)
    if (auto* object = child.Get()) object->SetActive(false);
  targetFocus = false;
  wantToDisableFull = false;
  targetTransfrom.Reset();
  SceneObject().SetLocalScale(engine::Vec3(1));
  // The callbacks belong to this use's caster and must not fire for the next one.
  OnCollised.Clear();
  if (!RaycastPointForB)
    if (auto* collider = nukeCollider.Get()) collider->SetEnabled(false);
  cashedGuids.clear();
  if (auto* impact = collised.Get()) {
    impact->Stop(true);
    impact->GetObject().SetActive(false);
  }
  ignored.clear();
  // Only a use that was registered for sync has copies elsewhere to switch off.
  if (auto* master = masterEntity.Get(); MASTER_BEHAVIOUR && master && IsSynced())
    master->Effect_Disable_Send(SyncIdentificator);
  EffectObject::Disable();
  // The next use starts clean: an arrow prepared and pooled unshot must not speak for this one.
  MASTER_BEHAVIOUR = false;
  masterEntity.Reset();
  stopppped = false;
}

void CallbackTriggerChild::Fields(engine::FieldVisitor& v) { v("nb", nb); }

// Makes no test of its own; TriggerEntered filters child entries just as it does the projectile's
// own.
void CallbackTriggerChild::OnTriggerEnter(engine::Collider& col) {
  if (auto* projectile = nb.Get()) projectile->TriggerEntered(col);
}

TARNMAIN_COMPONENT(NukeBehaviour);
TARNMAIN_COMPONENT(CallbackTriggerChild);
