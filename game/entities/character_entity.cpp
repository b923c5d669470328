#include "game/entities/character_entity.hpp"

#include "engine/core/log.hpp"

bool CharacterEntity::ChangePositionAndEventsLocked() const {
  engine::Unbuilt("CharacterEntity::ChangePositionAndEventsLocked");
  return false;
}
void CharacterEntity::ReSetWrapperData(std::shared_ptr<CharacterWrapperData>) {
  engine::Unbuilt("CharacterEntity::ReSetWrapperData");
}
void CharacterEntity::SetShieldInfo(ItemRef) { engine::Unbuilt("CharacterEntity::SetShieldInfo"); }
