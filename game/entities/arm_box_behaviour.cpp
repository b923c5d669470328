/*
 * Detects the hits of a weapon box in two ways: by contacts of its trigger, and by rays swept from
 * step to step along the weapon trail. Both end in HitGUID, which reports an owner once per
 * opening of the box. A master box for both hands also passes on the hits of the second box, so
 * listeners need only the master. Disable drops the listeners, so they have to be added again for
 * each use.
 */
#include "game/entities/arm_box_behaviour.hpp"

#include "engine/core/time.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/physics.hpp"
#include "engine/render/weapon_trail.hpp"
#include "game/motion/appearance/entity_wrapper.hpp"

void ArmBoxBehaviour::Fields(engine::FieldVisitor& v) {
  EffectObject::Fields(v);
  v("hand", hand);
  v("secondHand", secondHand);
  v("masterARMB", masterARMB);
  v("HitboxCollider", HitboxCollider);
  v("handLocalPosition", handLocalPosition);
  v("quatRotation", quatRotation);
  v("trail", trail);
  v("extraTime", extraTime);
  v("FriendlyTeam", FriendlyTeam);
  v("hitBoxLayer", hitBoxLayer);
}

// Runs the work on this box and, for both hands, on the second one. The test against this box
// keeps a box that refers to itself from being handled twice.
template <class F>
void ArmBoxBehaviour::ForHands(F&& work) {
  work(*this);
  if (hand != kBothHands) return;
  if (auto* second = secondHand.Get(); second && second != this) work(*second);
}

void ArmBoxBehaviour::BindPos() {
  ForHands([](ArmBoxBehaviour& box) {
    box.SceneObject().SetLocalPosition(box.handLocalPosition);
    box.SceneObject().SetLocalRotation(box.quatRotation);
  });
}

// Both boxes need the team, since each one compares it with its own field when it sweeps.
void ArmBoxBehaviour::SetTeam(int team) {
  ForHands([team](ArmBoxBehaviour& box) { box.FriendlyTeam = team; });
}

void ArmBoxBehaviour::SetTime(float v) {
  ForHands([v](ArmBoxBehaviour& box) {
    if (auto* shown = box.trail.Get()) shown->Activate(box.extraTime + v);
  });
}

void ArmBoxBehaviour::InitTrails() {
  ForHands([](ArmBoxBehaviour& box) {
    if (auto* shown = box.trail.Get()) shown->Init();
  });
}

// Switches the triggers only: castEnabled stays as it is, so this overload starts no sweep. The
// overload with a box number goes through OpenSegment, which does.
void ArmBoxBehaviour::EnableCollider(bool act) {
  auto open = [act](ArmBoxBehaviour& box) {
    box.cashedGuids.clear();
    if (auto* collider = box.HitboxCollider.Get()) collider->SetEnabled(act);
  };
  open(*this);
  if (masterARMB && hand == kBothHands)
    if (auto* second = secondHand.Get(); second && second != this) open(*second);
}

void ArmBoxBehaviour::OpenSegment(bool act) {
  // The sweep begins at the collider's present place; otherwise the first ray would run from where
  // the last segment ended.
  if (auto* collider = HitboxCollider.Get()) previosUPPointCast = collider->GetObject().Position();
  cashedGuids.clear();
  castEnabled = act;
  if (auto* collider = HitboxCollider.Get()) collider->SetEnabled(act);
}

void ArmBoxBehaviour::EnableCollider(bool act, int wpBOX) {
  auto* second = secondHand.Get();
  if (wpBOX == kThisBox || wpBOX == kBothBoxes) OpenSegment(act);
  if ((wpBOX == kSecondBox || wpBOX == kBothBoxes) && second && second != this) second->OpenSegment(act);
}

void ArmBoxBehaviour::HitGUID(EntityWrapper& wrapper) {
  if (std::find(cashedGuids.begin(), cashedGuids.end(), wrapper.OwnerGUID) != cashedGuids.end()) return;
  // Noted before the listeners run, so a repeated hit raised from within them is dropped. The list
  // belongs to one box, and forwarded hits do not pass through the master's list.
  cashedGuids.push_back(wrapper.OwnerGUID);
  OnCollisedWrapper(&wrapper);
}

void ArmBoxBehaviour::CastHandle(const engine::Vec3& from, const engine::Vec3& to) {
  const engine::Vec3 along = to - from;
  const float distance = engine::Magnitude(along);
  // Two equal points give no direction to cast in, as when the weapon has not moved since the last
  // step.
  if (distance <= 0) return;
  auto hits = engine::Physics::RaycastAll(from, along, distance, static_cast<engine::LayerMask>(hitBoxLayer),
                                          engine::QueryTriggers::Collide);
  // Stopping at the first obstacle relies on the hits being ordered from near to far.
  for (auto& hit : hits) {
    auto* collider = hit.collider.Get();
    if (!collider) continue;
    if (IsIgnored(*collider)) continue;
    auto* body = collider->GetObject().GetComponentInParent<EntityWrapper>();
    // The first thing in the way that is no enemy (a wall, an ally) shields whatever lies behind it.
    if (!body || body->Team == FriendlyTeam) return;
    HitGUID(*body);
  }
}

void ArmBoxBehaviour::Enable() {
  if (MASTER_BEHAVIOUR) {
    if (auto* second = secondHand.Get(); hand == kBothHands && second && second != this) {
      // The link holds a reference that is looked up at each hit, so a master that is gone is
      // skipped instead of being called.
      engine::Ref<ArmBoxBehaviour> self(this);
      second->OnCollisedWrapper += engine::Action<EntityWrapper*>([self](EntityWrapper* wrapper) {
                                     if (auto* box = self.Get()) box->OnCollisedWrapper(wrapper);
                                   }).TiedTo(*this);
    }
    cashedGuids.clear();
  }
  InitTrails();
  EffectObject::Enable();
}

void ArmBoxBehaviour::FixedMove() {
  const float step = engine::Time::FixedStep();
  if (auto* shown = trail.Get()) shown->Advance(step);
  // The base step may end this use of the box. A changed count then skips the sweep, which would
  // otherwise work with the state of another use.
  const std::uint32_t use = UseCount();
  EffectObject::FixedMove();
  if (UseCount() != use || !castEnabled) return;
  auto* shown = trail.Get();
  if (!shown) return;
  const engine::Vec3 end = shown->CurrentEnd();
  // Two rays fan out from the old trail end, to the new end and to the new start, so a fast swing
  // does not jump over a body between two steps. An enemy met by both counts once. The old point
  // is replaced last because both rays need it.
  CastHandle(previosUPPointCast, end);
  CastHandle(previosUPPointCast, shown->CurrentStart());
  previosUPPointCast = end;
}

void ArmBoxBehaviour::OnTriggerEnter(engine::Collider& col) {
  // Trigger contacts count only on a box with MASTER_BEHAVIOUR set and with listeners; the sweep
  // in FixedMove has no such condition.
  if (!MASTER_BEHAVIOUR || OnCollisedWrapper.Empty()) return;
  const Entry entry = Examine(col, FriendlyTeam);
  if (entry.react && entry.body) HitGUID(*entry.body);
}

void ArmBoxBehaviour::Disable() {
  cashedGuids.clear();
  OnCollisedWrapper.Clear();
  if (auto* collider = HitboxCollider.Get()) collider->SetEnabled(false);
  // A segment cut short must not sweep from its old point when the box is next used.
  castEnabled = false;
  ignored.clear();
  EffectObject::Disable();
}

void ArmBoxBehaviour::OnDisable() {
  if (auto* shown = trail.Get()) shown->Clear();
}

TARNMAIN_COMPONENT(ArmBoxBehaviour);
