#pragma once
#include <vector>

#include "engine/core/life.hpp"

class EffectObject;

/// The effect objects bound to one entity: those it released and the projectile held ready in its hand. Death
/// clears them and the end of the entity releases them.
class EffectViewComponent {
 public:
  std::vector<engine::Ref<EffectObject>> effects;
  /// The projectile in the hand, ready to be shot.
  engine::Ref<EffectObject> CashedNuke;

  void AddEffect(EffectObject* effect);
  void RemoveEffect(EffectObject* effect);
  /// Returns the projectile held ready to the pool.
  void RemoveCashedNuke();
  /// Returns every bound effect to the pool.
  void ClearEffects();
  /// The entity ends: everything goes back.
  void Destruct();
};
