#pragma once
#include "game/data/pool/subject_entity.hpp"

/// A pooled wear piece of a character's look.
class SkinWearObject : public SubjectEntity {
 public:
  /// The equipment slot the piece is worn in; 5 is the shield.
  std::int32_t slotIndex = 0;
};
