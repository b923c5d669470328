#pragma once

#include "game/entities/character_entity.hpp"

/// A character owned by this client that cannot be revived.
class NpcEntity : public CharacterEntity {
 public:
  NpcEntity();

  /// Revival does nothing: a non-player character stays as it is.
  void ExecuteRessurection(bool immediately) override;
};
