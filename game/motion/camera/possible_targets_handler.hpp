#pragma once
#include <vector>

#include "engine/core/action.hpp"
#include "engine/core/life.hpp"
#include "engine/scene/object.hpp"

namespace engine {
class Collider;
}

/// The lock-on candidates of the camera: the colliders inside its lock-on volume. It picks the target of the lock
/// toggle, finds a neighbour for the side switch, and checks every physics step that the locked target is still
/// fit, calling its cancel callback when the target has gone or has stayed behind a wall for 5 s.
class PossibleTargetsHandler {
 public:
  /// Seconds a hidden target keeps the lock.
  static constexpr float kHiddenGrace = 5;

  explicit PossibleTargetsHandler(engine::Object* rig);

  engine::Ref<engine::Object> cameraTransform;
  /// Layers 17 and 19: what hides a candidate.
  int collisionByteMask = 0xa0000;
  engine::Ref<engine::Object> nearestTarget;
  float timerValidaterRejecting = 0;
  std::vector<engine::Ref<engine::Object>> possibleTargets;

  int GetCountPossibleTarget() const { return static_cast<int>(possibleTargets.size()); }
  const engine::Event<>& CancelTarget() const { return cancelTarget; }
  /// Adds the callback to those already held.
  void AddCancelTarget(engine::Action<> callback) { cancelTarget.Add(std::move(callback)); }

  /// A collider entered the lock-on volume; no duplicate check.
  void OnEnter(engine::Collider& collider);
  /// A collider left it: its first entry goes, and the pick when it was the pick.
  void OnExit(engine::Collider& collider);
  void TryRemoveFromList(engine::Object* target);
  /// The first candidate in list order that is active and not hidden becomes the pick; whether there is one.
  bool GetPossibleNearestTarget();
  /// Sorts the candidates by distance and picks the nearest, whatever its state.
  engine::Object* GetNearestTarget();
  /// -1 when x is nearer the rig than y, else 1.
  int SortingByDistance(engine::Object* x, engine::Object* y) const;
  bool CheckWallBetween(engine::Object* target) const;
  bool CheckWallBetween(engine::Collider& collider) const;
  /// The per-step validation of the lock; false when the lock is not fit now.
  bool CheckValidate();
  /// The first candidate on that side (-1 left, anything else right) of the pick, when it is fit.
  bool TrySelectSide(int side, engine::Object*& target);
  void Clear();
  /// Forgets the cancel callbacks; the handler is about to be dropped.
  void Destroy();

 private:
  engine::Event<> cancelTarget;
  void RemoveFirst(engine::Object* target);
};
