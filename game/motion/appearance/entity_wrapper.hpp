#pragma once
#include <string>
#include <vector>

#include "engine/core/life.hpp"
#include "game/data/pool/subject_entity.hpp"

namespace engine {
class Collider;
}

/// A character's pooled body: it maps its colliders back to the character.
class SimpleWrapper : public SubjectEntity {
 public:
  /// The GUID of the character the body belongs to.
  std::string OwnerGUID;
  /// The character's team.
  std::int32_t Team = 0;
};

/// A body that owns hit boxes.
class EntityWrapper : public SimpleWrapper {
 public:
  /// The character's own hit boxes, which its weapon ignores.
  std::vector<engine::Ref<engine::Collider>> HitCollisions;
};
