// Backstabs: the attacker's approach and the victim's part.
#include "engine/core/log.hpp"
#include "game/entities/controllable_character.hpp"

bool ControllableCharacter::CheckDefineBackstab(std::string&) {
  engine::Unbuilt("ControllableCharacter::CheckDefineBackstab");
  return false;
}

void ControllableCharacter::ExecuteBackStab(const std::string&, int) {
  engine::Unbuilt("ControllableCharacter::ExecuteBackStab");
}
