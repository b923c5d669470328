// Spells, arrows and backstabs as every character entity shows them.
#include "engine/core/log.hpp"
#include "game/entities/character_entity.hpp"

void CharacterEntity::ExecuteBackStab() { engine::Unbuilt("CharacterEntity::ExecuteBackStab"); }
void CharacterEntity::AffectBackStab(const std::string&, engine::Vec3, engine::Quat, int, bool) {
  engine::Unbuilt("CharacterEntity::AffectBackStab");
}
void CharacterEntity::PrepareArrow() { engine::Unbuilt("CharacterEntity::PrepareArrow"); }
void CharacterEntity::ShotNuke(engine::Vec3, engine::Vec3, int, int&, const std::string&) {
  engine::Unbuilt("CharacterEntity::ShotNuke");
}
void CharacterEntity::ExecuteCastSpell(int, float, int, std::shared_ptr<MetaSpell>) {
  engine::Unbuilt("CharacterEntity::ExecuteCastSpell");
}
EffectObject* CharacterEntity::RealiseSpell(int, engine::Vec3, engine::Quat, int, bool, const std::string&) {
  engine::Unbuilt("CharacterEntity::RealiseSpell");
  return nullptr;
}
void CharacterEntity::ArmRealiseSpell(int, bool, float) { engine::Unbuilt("CharacterEntity::ArmRealiseSpell"); }
void CharacterEntity::CollisionEffect(int) { engine::Unbuilt("CharacterEntity::CollisionEffect"); }
void CharacterEntity::CritEffectTrigger(EntityWrapper*) { engine::Unbuilt("CharacterEntity::CritEffectTrigger"); }
