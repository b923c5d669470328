/*
 * Keeps the list of objects inside the camera's lock-on volume and the one picked from it.
 * Colliders entering and leaving maintain the list, the pick methods choose from it, and
 * CheckValidate then watches the pick step by step. When a lock can no longer hold, the cancel
 * event tells its listeners; the list and the pick refer to objects that may vanish at any time,
 * so they are tested before use.
 */
#include "game/motion/camera/possible_targets_handler.hpp"

#include <algorithm>

#include "engine/core/time.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/physics.hpp"

using engine::Object;

PossibleTargetsHandler::PossibleTargetsHandler(Object* rig) : cameraTransform(rig) {}

// An object with two colliders gets two entries, and each exit removes one, so it stays listed
// until both have left.
void PossibleTargetsHandler::OnEnter(engine::Collider& collider) {
  possibleTargets.emplace_back(&collider.GetObject());
}

// Raises no cancel itself when the pick leaves; the next CheckValidate finds no pick and raises
// it.
void PossibleTargetsHandler::OnExit(engine::Collider& collider) {
  Object* target = &collider.GetObject();
  if (nearestTarget == target) nearestTarget = nullptr;
  RemoveFirst(target);
}

void PossibleTargetsHandler::RemoveFirst(Object* target) {
  auto found = std::find_if(possibleTargets.begin(), possibleTargets.end(),
                            [target](const engine::Ref<Object>& entry) { return entry.Get() == target; });
  if (found != possibleTargets.end()) possibleTargets.erase(found);
}

void PossibleTargetsHandler::TryRemoveFromList(Object* target) {
  // A null would match entries whose objects are gone, so it is turned away before the search.
  if (!target) return;
  bool listed = std::any_of(possibleTargets.begin(), possibleTargets.end(),
                            [target](const engine::Ref<Object>& entry) { return entry.Get() == target; });
  if (!listed) return;
  if (nearestTarget == target) nearestTarget = nullptr;
  RemoveFirst(target);
}

// List order is order of entry until GetNearestTarget sorts it, and later arrivals go to the end;
// the pick is thus the nearest only right after a sort.
bool PossibleTargetsHandler::GetPossibleNearestTarget() {
  nearestTarget = nullptr;
  for (auto& entry : possibleTargets) {
    Object* candidate = entry.Get();
    if (candidate && candidate->ActiveInHierarchy() && !CheckWallBetween(candidate)) {
      nearestTarget = candidate;
      break;
    }
  }
  return nearestTarget.Get() != nullptr;
}

// Squared distances suffice for comparing and save the roots. Both objects must exist; without a
// rig, distances are measured from the world origin.
int PossibleTargetsHandler::SortingByDistance(Object* x, Object* y) const {
  engine::Vec3 from = cameraTransform ? cameraTransform->Position() : engine::Vec3(0);
  return engine::SqrMagnitude(x->Position() - from) < engine::SqrMagnitude(y->Position() - from) ? -1 : 1;
}

Object* PossibleTargetsHandler::GetNearestTarget() {
  // Candidates whose objects are gone cannot be measured: they leave the list first.
  std::erase_if(possibleTargets, [](const engine::Ref<Object>& entry) { return !entry; });
  std::stable_sort(possibleTargets.begin(), possibleTargets.end(),
                   [this](const engine::Ref<Object>& x, const engine::Ref<Object>& y) {
                     return SortingByDistance(x.Get(), y.Get()) < 0;
                   });
  if (possibleTargets.empty()) {
    cancelTarget.Raise();
    return nullptr;
  }
  nearestTarget = possibleTargets.front();
  return nearestTarget.Get();
}

// A missing target or rig counts as no wall, so callers check the target's existence themselves.
bool PossibleTargetsHandler::CheckWallBetween(Object* target) const {
  if (!target || !cameraTransform) return false;
  return engine::Physics::Linecast(cameraTransform->Position(), target->Position(),
                                   static_cast<engine::LayerMask>(collisionByteMask), engine::QueryTriggers::Ignore);
}

bool PossibleTargetsHandler::CheckWallBetween(engine::Collider& collider) const {
  return CheckWallBetween(&collider.GetObject());
}

// False does not by itself mean that the lock has ended: during the grace time a hidden target
// also gives false, while the pick stays and no cancel is raised.
bool PossibleTargetsHandler::CheckValidate() {
  Object* target = nearestTarget.Get();
  if (target && target->ActiveInHierarchy() && !CheckWallBetween(target)) {
    // Each good step refills the full 5 s, so only an unbroken spell behind a wall uses it up.
    timerValidaterRejecting = kHiddenGrace;
    return true;
  }
  timerValidaterRejecting -= engine::Time::FixedStep();
  // A gone or inactive target gets no grace. The pick is cleared before the event, so listeners
  // already see none.
  if (!target || !target->ActiveInHierarchy()) {
    if (target) RemoveFirst(target);
    nearestTarget = nullptr;
    cancelTarget.Raise();
    return false;
  }
  if (timerValidaterRejecting < 0) {
    nearestTarget = nullptr;
    cancelTarget.Raise();
  }
  return false;
}

// Sides are judged by x in the rig's frame, as seen on screen. With the pick at 1, side -1 takes
// the first listed candidate below 1, be it 0.5 or -2, not the closest. If that one is inactive or
// hidden the switch fails, and no other is tried.
bool PossibleTargetsHandler::TrySelectSide(int side, Object*& target) {
  target = nullptr;
  Object* current = nearestTarget.Get();
  Object* rig = cameraTransform.Get();
  if (!current || possibleTargets.empty() || !rig) return false;
  float c = rig->InverseTransformPoint(current->Position()).x;
  Object* found = nullptr;
  for (auto& entry : possibleTargets) {
    Object* candidate = entry.Get();
    if (!candidate || candidate == current) continue;
    float cx = rig->InverseTransformPoint(candidate->Position()).x;
    if (side == -1 ? cx < c : cx > c) {
      found = candidate;
      break;
    }
  }
  if (!found || !found->ActiveInHierarchy() || CheckWallBetween(found)) return false;
  target = found;
  nearestTarget = found;
  return true;
}

// Listeners are called while the candidates are still listed.
void PossibleTargetsHandler::Clear() {
  cancelTarget.Raise();
  possibleTargets.clear();
}

void PossibleTargetsHandler::Destroy() { cancelTarget.Clear(); }
