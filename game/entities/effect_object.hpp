#pragma once
#include "game/data/pool/subject_entity.hpp"

/// A pooled effect object: switched on with `Enable`, which restarts its lifetime, particles and sound.
class EffectObject : public SubjectEntity {
 public:
  /// Moves the effect to a world position.
  void SetPosition(float x, float y, float z);
};
