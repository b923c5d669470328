/*
 * Runs a timed area whose trigger opens and closes in cycles, reporting each entity it reacts to
 * once per opening. Enable loads the timers from the configured values, FixedMove counts them down
 * and switches the trigger, and OnTriggerEnter passes the contacts on. Disable drops the listeners
 * of OnCollised, so they have to be added anew for each use.
 */
#include "game/entities/area_repetable_hit.hpp"

#include "engine/core/time.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/physics.hpp"
#include "engine/render/particle_system.hpp"
#include "game/motion/appearance/entity_wrapper.hpp"

void AreaRepetableHit::Fields(engine::FieldVisitor& v) {
  CollisionEffect::Fields(v);
  v("startDELAY", startDELAY);
  v("pingTime", pingTime);
  v("RepeatTick", RepeatTick);
  v("WantPlaceOnGround", WantPlaceOnGround);
  v("pointEnd", pointEnd);
  v("lm", lm);
  v("groundTR", groundTR);
  v("PsTR", PsTR);
  v("worldQuat", worldQuat);
}

// The list of hit GUIDs is emptied on closing as well as on opening, which is what lets the same
// entity be hit again in the next cycle.
void AreaRepetableHit::EnableCollider(bool enabled) {
  if (auto* collider = nukeCollider.Get()) collider->SetEnabled(enabled);
  collEnabled = enabled;
  cashedGuids.clear();
}

void AreaRepetableHit::Unparent() { SceneObject().SetParent(nullptr, true); }

void AreaRepetableHit::Freezee() {
  Unregister();
  ReturnToPool();
}

void AreaRepetableHit::Enable() {
  SetPrimaryCollised(nullptr);
  Played = false;
  SceneObject().SetLocalScale(engine::Vec3(1));
  // Starts closed; FixedMove opens the trigger once the start delay has run out.
  EnableCollider(false);
  lifesec = 0;
  startdelay = startDELAY;
  pingtime = pingTime;
  Stopped = false;
  EffectObject::Enable();
}

void AreaRepetableHit::FixedMove() {
  RunAfterRelease();
  const float step = engine::Time::FixedStep();
  if (startdelay > 0) {
    startdelay -= step;
    return;
  }
  // The test is for below zero, so a pingTime of 0 still gets one step with the trigger open.
  if (pingtime < 0) {
    if (!Stopped) StopPinging();
    return;
  }
  pingtime -= step;
  if (WantPlaceOnGround) PlaceOnGround();
  if (!collEnabled) EnableCollider(true);
  // With a step of 0.1 and a RepeatTick of 0.25, the trigger opens in step 1, closes in step 4
  // when lifesec is 0.3, and opens again in step 5. The closed step already counts towards the
  // next cycle, so the next closing is in step 7.
  if (lifesec > RepeatTick) {
    // Closed for one step, so whoever stays inside enters again when it reopens.
    lifesec = 0;
    EnableCollider(false);
  }
  lifesec += step;
  EffectObject::FixedMove();
}

void AreaRepetableHit::StopPinging() {
  Played = false;
  // Keeps FixedMove from stopping the particles and the trigger again in each later step.
  Stopped = true;
  if (WantPlaceOnGround)
    if (auto* particles = PsTR.Get()) particles->StopEmitting(true);
  EnableCollider(false);
}

void AreaRepetableHit::PlaceOnGround() {
  auto* end = pointEnd.Get();
  auto* decal = groundTR.Get();
  if (!end || !decal) return;
  engine::RaycastHit hit;
  if (!engine::Physics::Linecast(SceneObject().Position(), end->Position(), hit, static_cast<engine::LayerMask>(lm)))
    return;
  // The particles start with the first ground hit of a use, not before. A line that meets nothing
  // leaves the decal where it was.
  if (!Played) {
    Played = true;
    if (auto* particles = PsTR.Get()) particles->Play(true);
  }
  decal->SetPositionAndRotation(hit.point, worldQuat);
}

void AreaRepetableHit::OnTriggerEnter(engine::Collider& col) {
  const Entry entry = Examine(col, FriendlyTeam);
  if (!entry.react || !entry.body) return;
  const engine::Vec3 point = col.GetObject().Position();
  if (pc) return primaryCollised(entry.body, point);
  if (OnCollised.Empty()) return;
  const std::string& guid = entry.body->OwnerGUID;
  // An entity can enter with several colliders; its owner GUID makes them count as one hit per
  // opening.
  if (std::find(cashedGuids.begin(), cashedGuids.end(), guid) != cashedGuids.end()) return;
  cashedGuids.push_back(guid);
  OnCollised(point);
}

void AreaRepetableHit::Disable() {
  Played = false;
  EnableCollider(false);
  SceneObject().SetLocalScale(engine::Vec3(1));
  OnCollised.Clear();
  ignored.clear();
  EffectObject::Disable();
}

TARNMAIN_COMPONENT(AreaRepetableHit);
