#include "game/app/entity_manager.hpp"

void EntityManager::RemoveControlledEntity(const std::string&) {
  engine::Unbuilt("EntityManager::RemoveControlledEntity");
}
CharacterEntity* EntityManager::GetCharacterEntity(const std::string&) {
  engine::Unbuilt("EntityManager::GetCharacterEntity");
  return nullptr;
}
bool EntityManager::ENTITY_EXIST(const std::string&) {
  engine::Unbuilt("EntityManager::ENTITY_EXIST");
  return false;
}
SkinComponent* EntityManager::GetSkinComponent(const std::string&) {
  engine::Unbuilt("EntityManager::GetSkinComponent");
  return nullptr;
}
engine::Vec3 EntityManager::GetCharacterEntityPosition(const std::string&) {
  engine::Unbuilt("EntityManager::GetCharacterEntityPosition");
  return engine::Vec3(0);
}
void EntityManager::SetWeapon(const std::string&, std::uint32_t, int, bool) {
  engine::Unbuilt("EntityManager::SetWeapon");
}
void EntityManager::SetWeaponState(const std::string&, std::uint32_t, int) {
  engine::Unbuilt("EntityManager::SetWeaponState");
}
void EntityManager::SetCheckMetaId(const std::string&, std::uint32_t) {
  engine::Unbuilt("EntityManager::SetCheckMetaId");
}
SkinWearObject* EntityManager::SetWear(const std::string&, std::uint32_t, int, bool) {
  engine::Unbuilt("EntityManager::SetWear");
  return nullptr;
}
void EntityManager::SetWearState(const std::string&, int, int) { engine::Unbuilt("EntityManager::SetWearState"); }
void EntityManager::UnEquipWeapon(const std::string&) { engine::Unbuilt("EntityManager::UnEquipWeapon"); }
void EntityManager::UnEquipWear(const std::string&, int) { engine::Unbuilt("EntityManager::UnEquipWear"); }
void EntityManager::SendDefence(const std::string&) { engine::Unbuilt("EntityManager::SendDefence"); }
void EntityManager::UsedConsume(const std::string&, engine::Action<bool>, ItemRef, int) {
  engine::Unbuilt("EntityManager::UsedConsume");
}
void EntityManager::ExecuteSpell(const std::string&, int, float, int) {
  engine::Unbuilt("EntityManager::ExecuteSpell");
}
CharacterEntity* EntityManager::CreateControlledEntity(const std::string&, std::shared_ptr<CharacterWrapperData>,
                                                       bool) {
  engine::Unbuilt("EntityManager::CreateControlledEntities");
  return nullptr;
}
CharacterEntity* EntityManager::CreateNPCEntity(const std::string&, int, bool, bool, engine::Vec3, engine::Vec3, bool,
                                                bool) {
  engine::Unbuilt("EntityManager::CreateNPC");
  return nullptr;
}

TARNMAIN_COMPONENT(EntityManager);
