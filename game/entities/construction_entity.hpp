#pragma once
#include <memory>

#include "engine/core/life.hpp"
#include "game/entities/character_entity.hpp"

class InteractiveConstruction;
class NPCData;

/// A siege gate.
class ConstructionEntity : public CharacterEntity {
 public:
  /// Its scene object.
  engine::Ref<InteractiveConstruction> construction;
  /// Sets the gate up from the template's tier 0 and starts its spawning.
  void SetData(std::shared_ptr<NPCData> data);
  /// Starts its spawning routine.
  void Begin();
};
