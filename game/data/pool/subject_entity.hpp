#pragma once
#include <cstdint>

#include "engine/core/life.hpp"
#include "engine/scene/component.hpp"
#include "engine/scene/object.hpp"

/// The base of every pooled scene object: weapons, wear pieces, hair, effects, loot piles, chests and bodies. Taken
/// from the pool by the pool id of its template and given back with `EntityObjectsSystem::ReturnToPool`.
class SubjectEntity : public engine::Component {
 public:
  /// The object's own transform, set in the template.
  engine::Ref<engine::Object> CashedTransform;
  /// Pool id of the template the object came from (the index of its path in the template table); -1 by default.
  std::int32_t ID = -1;
  /// The object itself, set in the template.
  engine::Ref<engine::Object> thisSceneObject;

  /// Deactivates the object; subclasses reset themselves here.
  virtual void Disable();
  /// Activates the object.
  virtual void Enable();
  /// Per-physics-step work of objects that the entity registry moves; nothing in the base.
  virtual void FixedMove() {}

  void Fields(engine::FieldVisitor& v) override;

  /// The object this component sits on, as the pool handles it.
  engine::Object& SceneObject() const;

 private:
  friend class PoolManager;
  friend class EntityObjectsSystem;
  /// True while the object waits idle in a pool queue.
  bool idle_ = false;
};
