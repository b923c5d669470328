/*
 * Finds what a swung weapon touches and reports each struck character by GUID through one
 * callback. Hits come by two paths, rays cast each tick in IUpdate and the physics trigger, and
 * both end in HitGUID, which drops a GUID already on the list. Objects linked through Second()
 * form a chain that shares the callback, team and ignored colliders. EnableCollision opens and
 * closes the hit window, and Disable clears the swing state before the object is used again.
 */
#include "game/data/attack/weapon_object.hpp"

#include <algorithm>

#include "engine/core/borrowed_list.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/physics.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/render/material.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "engine/render/weapon_trail.hpp"
#include "engine/scene/object.hpp"
#include "game/data/pool/entity_objects_system.hpp"
#include "game/entities/effect_object.hpp"
#include "game/motion/appearance/entity_wrapper.hpp"

namespace {
const int kRimColor = engine::Material::PropertyId("_RimColor");
const int kRimWidth = engine::Material::PropertyId("_RimWidth");
}  // namespace

void WeaponObject::Fields(engine::FieldVisitor& v) {
  SubjectEntity::Fields(v);
  v("WeaponType", WeaponType);
  v("hitCollision", hitCollision);
  v("SchemePoints", SchemePoints);
  v("hitBoxLayer", hitBoxLayer);
  v("sparkLink", sparkLink);
  v("useSecond", useSecond);
  v("secondWeaponObject", secondWeaponObject);
  v("Inverse", Inverse);
  v("CustomMark", CustomMark);
  v("SubjectNukeID", SubjectNukeID);
  v("posFGenderBind", posFGenderBind);
  v("rotFGenderBind", rotFGenderBind);
  v("EnchantEffect", EnchantEffect);
  v("rgb", rgb);
  v("xWeaponTrail", xWeaponTrail);
}

// Follows the Second() links from this object, which takes place 0. The walk ends at kMost objects
// or at the first one already listed, so links A to B to A give just A and B.
WeaponLinks WeaponObject::Chain() {
  WeaponLinks chain;
  chain.push_back(this);
  for (WeaponObject* at = Second(); at && chain.size() < WeaponLinks::kMost; at = at->Second()) {
    if (std::find(chain.begin(), chain.end(), at) != chain.end()) break;
    chain.push_back(at);
  }
  return chain;
}

// Maps a segment's box number to places in the chain. Places the chain lacks are skipped: on a
// pair, 5 gives both objects and 4 gives an empty list.
WeaponLinks WeaponObject::SelectByBox(int weaponBoxNumber) {
  WeaponLinks chain = Chain();
  auto pick = [&chain](std::initializer_list<std::size_t> places) {
    WeaponLinks picked;
    for (std::size_t place : places)
      if (place < chain.size()) picked.push_back(chain[place]);
    return picked;
  };
  switch (weaponBoxNumber) {
    case 0: return pick({0});
    case 1: return pick({1});
    case 2: return pick({0, 1});
    case 3: return pick({2});
    case 4: return pick({3});
    case 5: return pick({0, 1, 2, 3});
    case 6: return pick({1, 2, 3});
    default: return {};
  }
}

void WeaponObject::CollisedWrapper(engine::Action<std::string, engine::Vec3, bool> report) {
  for (auto* weapon : Chain()) weapon->colliseed = report;
}

void WeaponObject::FriendlyTeam(int team) {
  for (auto* weapon : Chain()) weapon->friendlyTeam = team;
}

void WeaponObject::SetIgnore(const std::vector<engine::Ref<engine::Collider>>& colliders) {
  for (auto* weapon : Chain()) weapon->ignored = colliders;  // a copy: the body keeps its own list
}

// Switching on affects this object alone, so each weapon that should hit needs its own call;
// switching off runs down the chain. Either way the next spark is allowed again.
void WeaponObject::EnableCollision(bool enable) {
  castEnabled = enable;
  sparksUsed = false;
  if (auto* box = hitCollision.Get()) {
    box->SetEnabled(enable);
    // The next ray starts here; without this it would stretch from where the previous swing ended
    // and strike whatever lies between.
    previosUPPointCast = box->GetObject().Position();
  }
  if (auto* body = rgb.Get()) {
    if (enable) {
      body->WakeUp();
    } else {
      body->Sleep();
    }
  }
  if (!enable)
    if (auto* second = Second()) second->EnableCollision(false);
}

// The trail advances even while hits are off. Casting needs both scheme points, 0 as the base and
// 1 as the leading end.
void WeaponObject::IUpdate(float tick) {
  if (auto* trail = xWeaponTrail.Get()) trail->Advance(tick);
  if (!castEnabled || SchemePoints.size() < 2) return;
  auto* base = SchemePoints[0].Get();
  auto* leading = SchemePoints[1].Get();
  if (!base || !leading) return;
  engine::Vec3 from = previosUPPointCast;
  // Both rays start where the leading point was last tick, one to its new place and one to the
  // base, so a fast blade does not skip a target between ticks.
  CastHandle(from, leading->Position());
  // Asked again because a report from the first ray may have switched the collision off.
  if (castEnabled) CastHandle(from, base->Position());
  previosUPPointCast = leading->Position();
}

void WeaponObject::CastHandle(engine::Vec3 from, engine::Vec3 to) {
  engine::Vec3 path = to - from;
  float length = engine::Magnitude(path);
  // A blade that did not move has no direction, and the division below would be by zero.
  if (length <= 0) return;
  // A report may reach another weapon's ray: each walk borrows the kept list, or makes its own when it is taken.
  static thread_local std::vector<engine::RaycastHit> kept;
  engine::BorrowedList<engine::RaycastHit> hits(kept);
  engine::Physics::RaycastAll(from, path / length, length, engine::LayerMask{1} << hitBoxLayer,
                              engine::QueryTriggers::Collide, *hits);
  for (auto& hit : *hits) {
    auto* collider = hit.collider.Get();
    if (!collider) continue;
    // Own colliders are passed over before the owner test; otherwise the wielder's own box would
    // count as a friend and end the ray.
    if (CheckIfCollisMine(*collider)) continue;
    auto* owner = HittableOwner(*collider);
    if (!owner) return;  // a friend, or a box of no character, ends this ray
    HitGUID(owner->OwnerGUID, hit.point);
    if (!castEnabled) return;  // the report may have put the weapon away
  }
}

bool WeaponObject::CheckIfCollisMine(const engine::Collider& collider) const {
  return std::any_of(ignored.begin(), ignored.end(), [&collider](const auto& own) { return own == &collider; });
}

// Looks up the parents, as a hit box may sit on a child of the character. Null means no character
// or one of the friendly team.
EntityWrapper* WeaponObject::HittableOwner(const engine::Collider& collider) const {
  auto* owner = collider.GetObject().GetComponentInParent<EntityWrapper>();
  if (!owner || owner->Team == friendlyTeam) return nullptr;
  return owner;
}

// Only the first cashedCount entries are valid; later strings are leftovers whose memory is
// reused. With a count of 2 and three stored strings, a new GUID overwrites the third.
void WeaponObject::HitGUID(const std::string& guid, engine::Vec3 point) {
  auto reported = cashedGuids.begin() + static_cast<std::ptrdiff_t>(cashedCount);
  if (std::find(cashedGuids.begin(), reported, guid) != reported) return;
  if (cashedCount < cashedGuids.size())
    cashedGuids[cashedCount].assign(guid);
  else
    cashedGuids.push_back(guid);
  // Counted before the report, so a hit on the same GUID raised inside the callback is already
  // known.
  ++cashedCount;
  // A local copy, since the callback may lead to Disable, which resets the member while it is
  // still running.
  auto report = colliseed;
  report(guid, point, false);
}

void WeaponObject::OnTriggerEnter(engine::Collider& other) {
  int layer = other.GetObject().Layer();
  if (layer == kIgnoredLayerA || layer == kIgnoredLayerB || CheckIfCollisMine(other)) return;
  engine::Vec3 here = GetObject().Position();
  // A hit box never gives a spark, even when its owner is a friend.
  if (layer == hitBoxLayer) {
    if (auto* owner = HittableOwner(other)) HitGUID(owner->OwnerGUID, other.ClosestPoint(here));
    return;
  }
  // Anything else the blade meets gets a spark, once a segment, and the swing goes on: what the blade touches may
  // be no wall at all (a lesson's zone, a prompt's box), and a recoil there would put the hit boxes away before the
  // blade reached the foe beside it.
  if (sparksUsed) return;
  // Set before the pop, so a failed pop also uses up the spark.
  sparksUsed = true;
  auto* spark = dynamic_cast<EffectObject*>(EntityObjectsSystem::Current()->Pop(sparkLink));
  if (!spark) return;
  engine::Vec3 at = other.ClosestPoint(here);
  spark->SetPosition(at.x, at.y, at.z);
  spark->Enable();
}

// Box 0 shows this trail, 1 the second object's, and any other number both.
void WeaponObject::ShowXTrail(float timeEnabled, int wBox) {
  auto show = [timeEnabled](WeaponObject* weapon) {
    if (auto* trail = weapon ? weapon->xWeaponTrail.Get() : nullptr) trail->Activate(timeEnabled);
  };
  if (wBox != 1) show(this);
  if (wBox != 0) show(Second());
}

void WeaponObject::ClearTrail() {
  if (auto* trail = xWeaponTrail.Get()) trail->Clear();
  if (auto* second = Second())
    if (auto* trail = second->xWeaponTrail.Get()) trail->Clear();
}

void WeaponObject::SetEnchantValue(int state, engine::Color colour) {
  auto* glow = EnchantEffect.Get();
  if (!glow) return;
  if (auto* second = Second()) second->SetEnchantValue(state, colour);
  // OnCreate asked for this material first, so the rim changes touch this weapon only.
  auto material = glow->GetMaterial(0);
  if (state == 0) {
    glow->GetObject().SetActive(false);
    if (material) material->SetFloat(kRimWidth, kPlainRim);
    return;
  }
  glow->GetObject().SetActive(true);
  if (material) {
    material->SetFloat(kRimWidth, kEnchantRim);
    material->SetColor(kRimColor, colour);
  }
}

// The index must lie within both lists; otherwise the current pose stays.
void WeaponObject::BindPos(int i) {
  if (i < 0 || i >= static_cast<int>(posFGenderBind.size()) || i >= static_cast<int>(rotFGenderBind.size())) return;
  GetObject().SetLocalPosition(posFGenderBind[i]);
  GetObject().SetLocalEulerAngles(rotFGenderBind[i]);
}

void WeaponObject::Show(bool showing) { GetObject().SetActive(showing); }

// A weapon comes out of the pool unable to hit until EnableCollision(true) is called.
void WeaponObject::Enable() {
  castEnabled = false;
  if (auto* box = hitCollision.Get()) box->SetEnabled(false);
  if (auto* second = Second()) second->Enable();
  SubjectEntity::Enable();
}

void WeaponObject::Disable() {
  EnableCollision(false);
  if (auto* second = Second()) {
    second->Disable();
    // The second object returns under this one, wherever it was attached, so the pair stays
    // together in the pool.
    second->GetObject().SetParent(&GetObject(), false);
  }
  colliseed = nullptr;
  OnWallBreaked.Clear();
  // Forgets the GUIDs but keeps their strings for reuse.
  cashedCount = 0;
  ignored.clear();
  SubjectEntity::Disable();
}

void WeaponObject::OnCreate() {
  if (auto* glow = EnchantEffect.Get()) glow->GetMaterial(0);  // a copy of its own, so glow changes stay here
  if (auto* body = rgb.Get()) body->Sleep();
}

// Each activation prepares the trail anew and leaves it hidden until ShowXTrail.
void WeaponObject::OnEnable() {
  if (auto* trail = xWeaponTrail.Get()) {
    trail->Init();
    trail->Deactivate();
  }
}

void WeaponObject::OnDisable() {
  if (auto* trail = xWeaponTrail.Get()) trail->Clear();
}

TARNMAIN_COMPONENT(WeaponObject);
